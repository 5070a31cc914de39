#pragma once

#include <vector>

#include "foundation/singleton.h"
#include "platform/engine/ref.h"
#include "promo/custom_prmotional_list_no.h"

namespace trailhead::promo {

class JsonParsing;
class ChartboostManager;
class CustomNativeAdvanceAdAutoLoader;
class ShowNativeChartboost;

/// The scene's registry of the cross-promotion: the feed and the image popup of each list
/// (index 0 list 1, index 1 list 2) and the one large panel. The views find everything here.
/// Main thread only.
class CustomCrossPromotionalReferenceContainer
    : public foundation::Singleton<CustomCrossPromotionalReferenceContainer> {
 public:
  /// Authored.
  std::vector<engine::Ref<JsonParsing>> jsonParsersArray;
  std::vector<engine::Ref<ChartboostManager>> chartboostManagersArray;
  engine::Ref<CustomNativeAdvanceAdAutoLoader> customNativeAdvanceAdAutoLoader;

  /// Opens the large panel, and the image popup inside it, for one list.
  void ShowCustomNativePanel(CustomPrmotionalListNo listNo);

  /// The registered feed or popup at `index`, or nullptr.
  JsonParsing* Feed(int index) const;
  ChartboostManager* Popup(int index) const;

 private:
  engine::Ref<ShowNativeChartboost> showNativeChartboostScript;
};

}  // namespace trailhead::promo
