#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"
#include "promo/custom_prmotional_list_no.h"

namespace trailhead::promo {

class JsonParsing;

/// What the small promo widget and the large promo panel share: the list they show, their
/// copies of the feed's links and pictures, the rotation steps and the store buttons. Each
/// activation starts over; deactivation cancels every pending step and hides the view. Main
/// thread only.
class CustomNativeAdView : public engine::Component {
 public:
  /// Authored (set by the container for the large panel): the promotion list to show.
  CustomPrmotionalListNo customPrmotionalListNo = CustomPrmotionalListNo::ListNo1;
  /// Authored: the icon slots; slot i shows the feed's slot i picture.
  std::vector<engine::Ref<ui::Image>> GameImageArray;
  /// Authored: the visible body of the view.
  engine::Ref<engine::GameObject> IconObject;

  virtual void showIcons() = 0;
  virtual void HideIcons() = 0;
  /// Copies the feed's links and pictures (the panel also its names and descriptions).
  virtual void RecheckForData();
  /// The feed's slots 0 to 3 all hold a picture.
  bool AllImagesToDownloaded() const;
  /// One poll step: re-copy, show, and poll again in 1 s until the first four pictures are in.
  void CheckForAllImagesToDownload();
  void ChangeGame1();
  void ChangeGame2();
  void ChangeGame3();
  void ChangeGame4();
  void ChangeGame5();
  void EnableDisableImages(int EnableIndex);
  void ShowGame();
  /// Opens link 1 to 4 for ids 0 to 3; any other id does nothing.
  void ShowGameWithId(int id);

  int listNoToGoIndex() const { return listNoToGo; }
  const std::string& genaricUrl() const { return GenaricURL; }
  std::array<const std::string*, 5> links() const;

 protected:
  explicit CustomNativeAdView(std::string who);
  void OnDisable() override;

  /// Takes `customPrmotionalListNo` when it names a list; keeps the last one otherwise.
  void PickList();
  /// The feed of the list in use, or nullptr (logged) when the scene registers none.
  JsonParsing* Feed() const;
  static bool HasPicture(const engine::Ref<ui::Image>& slot);
  const std::string& who() const { return who_; }

  int listNoToGo = 0;
  std::string GenaricURL;
  std::string Game1UrlWithoutInternet;
  std::string Game2UrlWithoutInternet;
  std::string Game3UrlWithoutInternet;
  std::string Game4UrlWithoutInternet;
  std::string Game5UrlWithoutInternet;

 private:
  void ChangeGame(int step);
  std::array<std::string*, 5> ownLinks();

  std::string who_;
};

}  // namespace trailhead::promo
