#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/ui/image.h"
#include "promo/credentials.h"
#include "promo/custom_prmotional_list_no.h"

namespace trailhead::promo {

class CustomCrossPromotionalReferenceContainer;

/// The data of one promotion list: up to five games' store links, four names and
/// descriptions, and the icon pictures. At start it fetches the links and names documents and
/// the icons, once, side by side; the promo views copy from it. It can also run a rotating
/// icon display of its own. Main thread only.
class JsonParsing : public engine::Component {
 public:
  JsonParsing();

  /// Authored, not read by this component: the list it serves and the registry that holds it.
  CustomPrmotionalListNo customPrmotionalListNo = CustomPrmotionalListNo::ListNo1;
  engine::Ref<CustomCrossPromotionalReferenceContainer> customCrossPromotionalReferenceContainer;

  /// Authored: the documents' addresses (fetched as they are, without a stamp).
  std::string ServerUrlForLinks;
  std::string ServerUrlForNameAndDescription;
  /// Authored store links; the links document replaces 1 to 4, 5 keeps its value.
  std::string Game1UrlWithoutInternet;
  std::string Game2UrlWithoutInternet;
  std::string Game3UrlWithoutInternet;
  std::string Game4UrlWithoutInternet;
  std::string Game5UrlWithoutInternet;
  /// Authored: one icon address per slot; slot i receives the picture from address i.
  std::vector<std::string> GameImagesURLs;
  std::vector<engine::Ref<ui::Image>> GameImageArray;
  /// Authored: this component's own rotating display (may be left empty).
  engine::Ref<engine::GameObject> IconObject;
  /// Authored names and descriptions of games 1 to 4 (at least four of each).
  std::vector<std::string> gameNames;
  std::vector<std::string> gameDescriptions;

  /// The five links in game order.
  std::array<std::string*, 5> Links();
  std::array<const std::string*, 5> Links() const;

  engine::Routine ReadDataFromURL();
  engine::Routine ReadDataFromURLForNameAndDescription();
  engine::Routine DownloadImages();
  void DownloadImagesHandler();
  void showIcons();
  void HideIcons();
  void ChangeGame1();
  void ChangeGame2();
  void ChangeGame3();
  void ChangeGame4();
  void ChangeGame5();
  void EnableDisableImages(int EnableIndex);
  void ShowGame();

  /// Copies a links document in: links 1 to 4 in one go; a link that is not allowed is logged
  /// and its slot keeps its link.
  void ApplyCredentials(const Credentials& credentials);
  /// Copies a names document in: the names of games 1 to 4, then their descriptions.
  void ApplyNamesAndDescription(const NamesAndDescription& names);

  /// The link of the game the rotation shows now (empty before the first step).
  const std::string& genaricUrl() const { return GenaricURL; }

 protected:
  void Start() override;

 private:
  void ChangeGame(int step);

  std::string GenaricURL;
};

}  // namespace trailhead::promo
