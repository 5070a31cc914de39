/*
 * Turns the promotion lists of the settings into a canvas with one feed and one image popup per
 * list, plus a single large panel, all registered in one container. Feeds and popups also point
 * back to that container, so it is created first. The smaller widget is built apart, inside a menu
 * or pause screen, and names its list by number. Both screen builders call BuildPromotion first
 * and add no widget when it returns false. Button callbacks hold a Ref and test it on each click,
 * so they do nothing once their target is missing.
 */
#include "content/promo_panels.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "promo/chartboost_manager.h"
#include "promo/custom_cross_promotional_reference_container.h"
#include "promo/custom_native_advance_ad_auto_loader.h"
#include "promo/json_parsing.h"
#include "promo/should_game_play_native_be_shown.h"
#include "promo/show_native_chartboost.h"

namespace trailhead::content {
namespace {

using namespace widgets;
using promo::CustomPrmotionalListNo;

// Above the scene's own screens, below the notification banner, the ad banners and the ads.
constexpr int PromoSortingOrder = 100;
// Upper limit on the entries read from the settings; further ones are ignored.
constexpr int Lists = 2;
// Sizes both the feed's picture holder and the widget's stack of icons, which keeps the two arrays
// equally long.
constexpr int FeedSlots = 5;
// Tied to the layout of the large panel: its column formula centres exactly four games, so another
// count needs a new centre offset and card width as well.
constexpr int PanelGames = 4;

// One promotion list as authored in the settings.
struct PromoList {
  std::string linksUrl;
  std::string namesUrl;
  std::vector<std::string> imageUrls;
  std::vector<std::string> links;
  std::vector<std::string> names;
  std::vector<std::string> descriptions;
  // These three come from the optional "popup" object and stay empty without it; the popup is
  // built for the list all the same.
  std::string popupUrl;
  std::string popupImage;
  std::string popupSecondImage;
};

// Reads an optional array of strings; a missing key gives an empty vector. The outcome of each
// read is not looked at here, because ReadLists asks the reader once, after all fields.
std::vector<std::string> Strings(const engine::JsonValue& list, const char* key) {
  std::vector<std::string> out;
  list.ReadList(key, &out, engine::Presence::Optional, [](const engine::JsonValue& element) {
    std::string value;
    element.Get(&value);
    return value;
  });
  return out;
}

// The lists of the settings, read without trusting them: a list with a value of the wrong
// kind is left out whole, with the reason.
std::vector<PromoList> ReadLists(const engine::Settings& settings) {
  std::vector<PromoList> lists;
  // Having no promotion at all is a normal setup, so it gives an empty result without an error.
  if (!settings.Has("/promo/lists")) return lists;
  for (int i = 0; i < Lists; ++i) {
    const std::string pointer = "/promo/lists/" + std::to_string(i);
    // Entries are expected without gaps: the first missing index ends the search, so entry 1 is
    // not looked at when entry 0 is absent.
    if (!settings.Has(pointer)) break;
    // A new reader for each entry keeps an error in one list from condemning the next.
    engine::JsonReader reader;
    if (!reader.ParseText(settings.GetJson(pointer), "settings " + pointer)) {
      engine::Log::Error(reader.error());
      continue;
    }
    const engine::JsonValue root = reader.root();
    PromoList list;
    if (root.ExpectObject()) {
      root.Read("linksUrl", &list.linksUrl);
      root.Read("namesUrl", &list.namesUrl);
      list.imageUrls = Strings(root, "imageUrls");
      list.links = Strings(root, "links");
      list.names = Strings(root, "names");
      list.descriptions = Strings(root, "descriptions");
      const engine::JsonValue popup = root.Member("popup");
      if (popup.ExpectObject(engine::Presence::Optional)) {
        popup.Read("serverlink", &list.popupUrl);
        popup.Read("imageLink", &list.popupImage);
        popup.Read("secondImageLink", &list.popupSecondImage);
      }
    }
    // The reads above go on regardless of their results; this one check decides whether the whole
    // list is kept, so it has to come after the last of them.
    if (!reader.ok()) {
      engine::Log::Error(reader.error() + "; this promotion list is left out");
      continue;
    }
    // The place in this vector, not the index in the settings, is what BuildPromotion later uses
    // to number the list.
    lists.push_back(std::move(list));
  }
  return lists;
}

// Document text is data: names and descriptions never turn into markup.
ui::Text& PlainLabel(const std::string& name, GameObject& parent, const LabelStyle& style,
                     glm::vec2 size, glm::vec2 offset, bool fitted) {
  ui::Text& label = fitted ? FittedLabel(name, parent, "", style, Top, size, offset)
                           : Label(name, parent, "", style, Top, size, offset);
  label.richText = false;
  return label;
}

// An icon slot: hidden until a picture arrives, drawn over a placeholder tile.
ui::Image& Slot(const std::string& name, GameObject& parent, glm::vec2 anchor, float side,
                glm::vec2 offset) {
  // The white tint leaves the picture's own colours unchanged.
  ui::Image& slot = Shape(name, parent, anchor, glm::vec2(side), offset, glm::vec4(1.0f));
  slot.preserveAspect = true;
  slot.gameObject().SetActive(false);
  return slot;
}

promo::JsonParsing& BuildFeed(GameObject& root, int index, const PromoList& list,
                              promo::CustomCrossPromotionalReferenceContainer& container) {
  GameObject& object = ui::UiFactory::CreateObject("JsonParsing" + std::to_string(index + 1), root);
  auto& feed = object.AddComponent<promo::JsonParsing>();
  // The list's position doubles as the enum value, so the order of the vector and the order of the
  // enumerators have to agree; object names count one higher, so index 0 gives "JsonParsing1".
  feed.customPrmotionalListNo = static_cast<CustomPrmotionalListNo>(index);
  feed.customCrossPromotionalReferenceContainer = &container;
  feed.ServerUrlForLinks = list.linksUrl;
  feed.ServerUrlForNameAndDescription = list.namesUrl;
  const std::array<std::string*, 5> links = feed.Links();
  // Links() hands out pointers to the feed's strings, so writing through them sets the feed
  // itself. The shorter side ends the loop: with three authored links, the last two strings keep
  // their defaults, and a sixth link would be dropped.
  for (std::size_t i = 0; i < links.size() && i < list.links.size(); ++i) *links[i] = list.links[i];
  feed.GameImagesURLs = list.imageUrls;
  feed.gameNames = list.names;
  feed.gameDescriptions = list.descriptions;
  // The feed only holds the pictures; the views show them.
  GameObject& holder = ui::UiFactory::CreateObject("FeedSlots", object);
  // Keeps the tiny 8 by 8 images off the screen while the feed can still refer to them.
  holder.SetActive(false);
  for (int i = 0; i < FeedSlots; ++i)
    feed.GameImageArray.emplace_back(
        &Shape("Slot" + std::to_string(i + 1), holder, Centre, {8.0f, 8.0f}, {}, glm::vec4(1.0f)));
  return feed;
}

// The image popup of one list: a large picture with the store button, over everything else.
promo::ChartboostManager& BuildPopup(GameObject& root, const Sprites& sprites, int index,
                                     const PromoList& list,
                                     promo::CustomCrossPromotionalReferenceContainer& container) {
  const std::string number = std::to_string(index + 1);
  // The manager gets an object of its own beside the popup. The popup starts inactive, and a
  // manager placed on it would be inactive along with it.
  GameObject& object = ui::UiFactory::CreateObject("ChartboostManager" + number, root);
  auto& manager = object.AddComponent<promo::ChartboostManager>();
  manager.customPrmotionalListNo = static_cast<CustomPrmotionalListNo>(index);
  manager.customCrossPromotionalReferenceContainer = &container;
  manager.serverlink = list.popupUrl;
  manager.ChartboostImageLink = list.popupImage;
  manager.ChartboostSecondImageLink = list.popupSecondImage;

  GameObject& screen = Overlay("ChartboostPopup" + number, root, 0.75f);
  GameObject& card = Card(screen, sprites, {1120.0f, 900.0f}, SolidCardOpacity);
  Label("Sponsor", card, "FROM OUR STUDIO",
        {34.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::PrimaryButton), true}, Top,
        {900.0f, 60.0f}, {0.0f, -30.0f});
  // A 16:9 frame (63 × 16 by 63 × 9), which leaves 56 on either side of the 1120 wide card.
  const glm::vec2 picture{1008.0f, 567.0f};
  // Made before the picture and in the same rect, so it shows wherever the picture's proportions
  // leave room: a square one is drawn 567 wide, with about 220 of backing on each side.
  Shape("PictureBacking", card, Top, picture, {0.0f, -100.0f}, Rgb(0x000000, 0.35f));
  ui::Image& image = Shape("ChartboostImage", card, Top, picture, {0.0f, -100.0f}, glm::vec4(1.0f));
  image.preserveAspect = true;
  manager.ChartboostImage = &image;
  manager.ChartboostBg = &screen;
  promo::ChartboostManager* target = &manager;
  engine::Ref<promo::ChartboostManager> ref(target);
  // Centres 460 apart with buttons 420 wide leave a gap of 40 between the two answers.
  DialogButtons(
      card, sprites, {420.0f, ButtonHeight},
      {{"ChartboostCloseButton", "NOT NOW", ui::ButtonStyle::Secondary, -230.0f,
        [ref] {
          if (ref) ref->CloseChartBoost();
        }},
       {"ChartboostInstallButton", "\u25B6  PLAY FREE", ui::ButtonStyle::Primary, 230.0f, [ref] {
          if (ref) ref->GoToPlayStore();
        }}});
  return manager;
}

// One game of the large panel: its icon over a tile, name, description and store button.
void PanelGame(GameObject& card, const Sprites& sprites, int slot, float x,
               promo::CustomNativeAdvanceAdAutoLoader& panel) {
  // Names count from 1, while the store button passes the slot itself, counted from 0.
  const std::string number = std::to_string(slot + 1);
  constexpr float Column = 330.0f;
  constexpr float Icon = 240.0f;
  ui::Image& tile = Shape("Tile" + number, card, Top, glm::vec2(Icon), {x, -180.0f},
                          Rgb(Palette::SecondaryButton));
  UseSprite(tile, sprites.button);
  // The icon, name and description arrays each grow by one entry per call, so an index means the
  // same game in all three only while the slots are built in rising order from 0.
  panel.GameImageArray.emplace_back(&Slot("Game" + number + "Icon", card, Top, Icon, {x, -180.0f}));
  panel.GameNamesArray.emplace_back(&PlainLabel(
      "Game" + number + "Name", card, {40.0f, ui::TextAnchor::MiddleCenter, White(), true},
      {Column, 56.0f}, {x, -430.0f}, true));
  ui::Text& description = PlainLabel("Game" + number + "Description", card,
                                     {28.0f, ui::TextAnchor::UpperCenter, MutedText()},
                                     {Column - 20.0f, 120.0f}, {x, -492.0f}, false);
  // Long descriptions run over several lines and shrink from 28 to 20 at the smallest, to stay
  // within 310 by 120.
  description.wrap = true;
  description.bestFit = true;
  description.minFontSize = 20.0f;
  panel.GameDescriptionArray.emplace_back(&description);
  engine::Ref<promo::CustomNativeAdvanceAdAutoLoader> ref(&panel);
  MakeButton(card, sprites,
             {"Game" + number + "GetButton",
              "GET",
              ui::ButtonStyle::Primary,
              Top,
              {260.0f, ButtonHeight},
              {x, -636.0f}},
             [ref, slot] {
               if (ref) ref->ShowGameWithId(slot);
             });
}

promo::CustomNativeAdvanceAdAutoLoader& BuildLargePanel(GameObject& root, const Sprites& sprites) {
  GameObject& screen = Overlay("CustomNativeAdvancePanel", root, 0.7f);
  // The component sits on the overlay, which is built inactive, so it becomes active only when the
  // panel is shown.
  auto& panel = screen.AddComponent<promo::CustomNativeAdvanceAdAutoLoader>();
  GameObject& card = Card(screen, sprites, {1520.0f, 810.0f}, SolidCardOpacity);
  card.name = "PromoCard";
  CardTitle(card, "MORE GAMES FROM TRAILHEAD", White());
  // Column centres fall at -531, -177, 177 and 531. Columns 330 wide leave 24 between neighbours,
  // and the outer ones end at 696, inside the card's half width of 760.
  constexpr float Pitch = 354.0f;
  for (int i = 0; i < PanelGames; ++i)
    PanelGame(card, sprites, i, (static_cast<float>(i) - 1.5f) * Pitch, panel);
  // Hidden apart from the screen around it: the panel receives the card as its IconObject, so the
  // dimmed screen can be up while the card is not.
  card.SetActive(false);
  panel.IconObject = &card;
  // Outside the card, which stays hidden while offline: the panel can always be closed.
  engine::GameObject* target = &screen;
  engine::Ref<engine::GameObject> ref(target);
  // Half the card is 760 by 405; taking 40 off each puts the button's position at (720, 365), over
  // the card's top right corner.
  MakeButton(screen, sprites,
             {"CustomNativeCloseButton",
              "\u2716",
              ui::ButtonStyle::Secondary,
              Centre,
              {120.0f, 120.0f},
              {760.0f - 40.0f, 405.0f - 40.0f}},
             [ref] {
               if (ref) ref->SetActive(false);
             });
  // Activated with the panel by the registry; it asks the list's image popup to open.
  GameObject& trigger = ui::UiFactory::CreateObject("ShowNativeChartboost", screen);
  trigger.AddComponent<promo::ShowNativeChartboost>();
  // Inactive in its own right, so that showing the screen alone does not set it off.
  trigger.SetActive(false);
  return panel;
}

}  // namespace

// Returns false without an engine or a usable list. Both exits come before the canvas is created,
// so a failed call leaves no objects behind.
bool BuildPromotion(const Sprites& sprites) {
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) return false;
  const std::vector<PromoList> lists = ReadLists(engine->settings());
  if (lists.empty()) {
    engine::Log::Info("promotion: no lists in the settings (/promo/lists); none is shown");
    return false;
  }
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("PromoCanvas", PromoSortingOrder);
  canvas.keepInSafeArea = true;
  GameObject& root = canvas.gameObject();
  // The feeds and popups store this address while they are being built, so the container has to
  // exist before them.
  auto& container = ui::UiFactory::CreateObject("CustomCrossPromotionalReferenceContainer", root)
                        .AddComponent<promo::CustomCrossPromotionalReferenceContainer>();
  // This scene's registry, also while the last scene's is still on its way out.
  promo::CustomCrossPromotionalReferenceContainer::instance.Reset(&container);
  // Feeds are appended in list order, as the popups are below, so one index finds both the feed
  // and the popup of a list.
  for (std::size_t i = 0; i < lists.size(); ++i)
    container.jsonParsersArray.emplace_back(
        &BuildFeed(root, static_cast<int>(i), lists[i], container));
  // Draw order: the large panel, then the popups that open over it.
  container.customNativeAdvanceAdAutoLoader = &BuildLargePanel(root, sprites);
  for (std::size_t i = 0; i < lists.size(); ++i)
    container.chartboostManagersArray.emplace_back(
        &BuildPopup(root, sprites, static_cast<int>(i), lists[i], container));
  return true;
}

// The component lives on a plain outer object, with the card, the caption and the cross as
// separate children that all start hidden. The outer object stays active meanwhile, and the widget
// holds a pointer to each part.
promo::CustomNativeAdAutoLoader& BuildPromoWidget(GameObject& parent, const Sprites& sprites,
                                                  CustomPrmotionalListNo list, glm::vec2 anchor,
                                                  glm::vec2 offset) {
  constexpr glm::vec2 Size{300.0f, 372.0f};
  // Leaves 32 on either side of the 300 wide card, equal to the icon's offset from the top.
  constexpr float Icon = 236.0f;
  GameObject& object = ui::UiFactory::CreateObject("CustomNativeWidget", parent);
  Place(object, anchor, Size, offset);
  auto& widget = object.AddComponent<promo::CustomNativeAdAutoLoader>();
  widget.customPrmotionalListNo = list;

  ui::Image& cardImage = ui::UiFactory::CreateImage("PromoIcon", object, Size,
                                                    Rgb(Palette::UiPanel, Palette::UiPanelOpacity));
  UseSprite(cardImage, sprites.card);
  GameObject& card = cardImage.gameObject();
  ui::Image& tile =
      Shape("Tile", card, Top, glm::vec2(Icon), {0.0f, -32.0f}, Rgb(Palette::SecondaryButton));
  UseSprite(tile, sprites.button);
  // All the slots lie on the same spot over the tile and start hidden, ready for pictures to be
  // shown in turn.
  for (int i = 0; i < FeedSlots; ++i)
    widget.GameImageArray.emplace_back(
        &Slot("Icon" + std::to_string(i + 1), card, Top, Icon, {0.0f, -32.0f}));
  // The whole card is the tap area. The tile and the icons on it are decorations that let the
  // pointer through, so a tap on a picture reaches this button too.
  auto& tap = card.AddComponent<ui::Button>();
  tap.targetGraphic = &cardImage;
  engine::Ref<promo::CustomNativeAdAutoLoader> ref(&widget);
  tap.onClick.AddListener([ref] {
    if (ref) ref->CustomNativeIconClicked();
  });
  card.SetActive(false);
  widget.IconObject = &card;

  ui::Text& caption =
      FittedLabel("PromoLabel", object, "PLAY FREE",
                  {36.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::PrimaryButton), true}, Bottom,
                  {Size.x - 40.0f, 64.0f}, {0.0f, 22.0f});
  caption.gameObject().SetActive(false);
  widget.label = &caption.gameObject();

  // Closing hides the widget until its screen is shown again.
  engine::GameObject* self = &object;
  engine::Ref<engine::GameObject> objectRef(self);
  // A full-size touch target around a smaller face, so that the cross does not crowd the icon.
  ui::Button& cross = MakeButton(object, sprites,
                                 {"PromoCloseButton",
                                  "",
                                  ui::ButtonStyle::Secondary,
                                  TopRight,
                                  {120.0f, 120.0f},
                                  {48.0f, 48.0f}},
                                 [objectRef] {
                                   if (objectRef) objectRef->SetActive(false);
                                 });
  // Only the alpha is cleared: the image stays in place as the touch area, 18 wider than the
  // visible face on every side.
  if (auto* area = cross.gameObject().GetComponent<ui::Image>()) area->color.a = 0.0f;
  ui::Image& face =
      Shape("Face", cross.gameObject(), Centre, {84.0f, 84.0f}, {}, Rgb(Palette::SecondaryButton));
  UseSprite(face, sprites.button);
  // Points the button at the face, since its own image can no longer be seen.
  cross.targetGraphic = &face;
  Label("Cross", face.gameObject(), "\u2716", {36.0f, ui::TextAnchor::MiddleCenter, White()},
        Centre, {84.0f, 84.0f}, {});
  cross.gameObject().SetActive(false);
  widget.crossButton = &cross.gameObject();
  return widget;
}

// Anchors the widget to the panel's bottom right corner, one margin in from both edges. It is a
// child of the panel rather than of the promotion canvas, so it is hidden along with that screen.
void BuildMenuPromo(GameObject& panel, const Sprites& sprites) {
  if (!BuildPromotion(sprites)) return;
  BuildPromoWidget(panel, sprites, CustomPrmotionalListNo::ListNo1, {1.0f, 0.0f},
                   {-Margin, Margin});
}

void BuildPausePromo(GameObject& pauseScreen, const Sprites& sprites) {
  if (!BuildPromotion(sprites)) return;
  // The switch comes first, so that it has shown or hidden the widget before the widget's own
  // enable step would run.
  GameObject& switchObject = ui::UiFactory::CreateObject("GamePlayNativeSwitch", pauseScreen);
  auto& shouldShow = switchObject.AddComponent<promo::ShouldGamePlayNativeBeShown>();
  promo::CustomNativeAdAutoLoader& widget = BuildPromoWidget(
      pauseScreen, sprites, CustomPrmotionalListNo::ListNo2, Centre, {560.0f, 0.0f});
  // Starts hidden, leaving the decision to the switch, which gets the widget's object on the next
  // line.
  widget.gameObject().SetActive(false);
  shouldShow.customGamePlayNativePanel = &widget.gameObject();
}

}  // namespace trailhead::content
