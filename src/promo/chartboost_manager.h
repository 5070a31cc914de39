#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/ui/image.h"
#include "promo/credentials.h"
#include "promo/custom_prmotional_list_no.h"

namespace trailhead::promo {

class CustomCrossPromotionalReferenceContainer;

/// The image popup of one promotion list: one other game's large picture with a button to
/// its store page. At start it fetches a small document naming the first game and the two
/// games' links; when the first game is this app, the popup advertises the second, so it
/// never advertises the app that shows it. An opening while the picture is missing fetches it
/// again and shows nothing; a later opening shows it. Main thread only.
class ChartboostManager : public engine::Component {
 public:
  /// Authored; the container's index decides the list, these are informational.
  CustomPrmotionalListNo customPrmotionalListNo = CustomPrmotionalListNo::ListNo1;
  engine::Ref<CustomCrossPromotionalReferenceContainer> customCrossPromotionalReferenceContainer;
  /// Authored: the document's address and the pictures of the first and the second game.
  std::string serverlink;
  std::string ChartboostImageLink;
  std::string ChartboostSecondImageLink;
  /// Authored: where the picture is shown, and the popup itself.
  engine::Ref<ui::Image> ChartboostImage;
  engine::Ref<engine::GameObject> ChartboostBg;

  engine::Routine ReadDataFromURL();
  engine::Routine DownloadChartBoostImage();
  void showchartBoost();
  void GoToPlayStore();
  void CloseChartBoost();

  /// Picks the game from a popup document: the second when the first is this app.
  void ApplyCredentials(const ChartBoostCredentials& credentials);

  const std::string& gameUrl() const { return GameURL; }
  bool imageDownloaded() const { return isImageDownloaded; }
  bool firstImage() const { return firstChartboostImageFlag; }

 protected:
  void Start() override;

 private:
  std::string GameURL;
  bool isImageDownloaded = false;
  bool firstChartboostImageFlag = true;
};

}  // namespace trailhead::promo
