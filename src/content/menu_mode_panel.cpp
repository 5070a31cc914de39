/*
 * Builds the mode choice as an overlay with a title, a back button and three cards. One index from
 * 0 to 2 ties each card together: it picks the look in ModeLooks, the level list that is counted,
 * the card's place in the row and the value handed to SelectMode. The level lists are read once,
 * before the cards, and a failed read costs only the mission counts. Clicks reach the menu through
 * the shared wiring, which is consulted when the click happens.
 */
#include "content/menu_mode_panel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "content/level_definition.h"
#include "platform/render/palette.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"

namespace trailhead::content {
namespace {

using namespace widgets;

// The colours and caption that set one mode's card apart; the layout is the same for each of them.
struct ModeLook {
  const char* caption;
  std::uint32_t skyTop;
  std::uint32_t skyBottom;
  std::uint32_t ground;
  std::uint32_t groundLight;
  std::uint32_t accent;  // the hills' far colour
  std::uint32_t band;    // the caption's band
  std::uint32_t captionColor;
};

// The position in this array is the mode number, so the order has to match both SelectMode and the
// order of LevelLists::modes. Swapping two rows would show one mode's landscape over another
// mode's missions.
constexpr std::array<ModeLook, 3> ModeLooks{{
    {"JUNGLE", Palette::JungleSkyTop, Palette::JungleSkyBottom, Palette::JungleGround,
     Palette::JungleGroundLight, Palette::JungleFoliage, Palette::JungleGround, 0xFFFFFF},
    {"DESERT", Palette::DesertSkyTop, Palette::DesertSkyBottom, Palette::Sand, Palette::SandDark,
     Palette::DesertRock, Palette::SandDark, 0xFFFFFF},
    {"SNOW", Palette::SnowSkyTop, Palette::SnowSkyBottom, Palette::Snow, Palette::SnowShade,
     Palette::IceRock, Palette::IceRock, 0xFFFFFF},
}};

constexpr glm::vec2 ModeCardSize{520.0f, 660.0f};
constexpr glm::vec2 ModeArtSize{472.0f, 420.0f};

// A little landscape of the mode: sky, sun, far hills and the near ground, drawn with discs.
void ModeArt(GameObject& card, const Sprites& sprites, const ModeLook& look) {
  ui::Image& sky = Shape("Art", card, Top, ModeArtSize, {0.0f, -24.0f}, Rgb(look.skyTop));
  UseSprite(sky, sprites.button);
  GameObject& art = sky.gameObject();
  // The hills are wider than the picture and reach below it: the one at x 200 with diameter 320
  // extends to 360, while the art ends at 236. The mask cuts off what sticks out.
  art.AddComponent<ui::RectMask>();
  Shape("Haze", art, Bottom, {ModeArtSize.x, 200.0f}, {0.0f, 0.0f}, Rgb(look.skyBottom, 0.9f));
  Disc("Sun", art, sprites, TopRight, 96.0f, {-56.0f, -44.0f}, Rgb(0xFFF3C4));
  // Each hill is a disc sunk below the art's lower edge: x, the height of its top, diameter.
  const std::array<glm::vec3, 3> far{{{-150, 230, 340}, {40, 200, 380}, {200, 240, 320}}};
  // With {-150, 230, 340} the disc's lower edge goes to 230 - 340 = -110, so 110 units are hidden
  // below the art and a gentle hilltop 230 high remains.
  for (const glm::vec3& hill : far)
    Disc("Hill", art, sprites, Bottom, hill.z, {hill.x, hill.y - hill.z}, Rgb(look.accent, 0.9f));
  // Created after the far hills and so drawn over them; their lower tops leave the far row visible
  // behind.
  const std::array<glm::vec3, 3> near{{{-180, 130, 360}, {150, 120, 420}, {-10, 90, 380}}};
  for (const glm::vec3& hill : near)
    Disc("Ground", art, sprites, Bottom, hill.z, {hill.x, hill.y - hill.z}, Rgb(look.groundLight));
  Shape("Floor", art, Bottom, {ModeArtSize.x, 50.0f}, {0.0f, 0.0f}, Rgb(look.ground));
}

// Gives "1 MISSION" for one level and "0 MISSIONS" for an empty list, but an empty text when the
// lists could not be loaded. The mode must be a valid index into the lists.
std::string LevelCountText(const std::optional<LevelLists>& lists, int mode) {
  if (!lists) return "";
  const std::size_t count = lists->modes[static_cast<std::size_t>(mode)].size();
  return std::to_string(count) + (count == 1 ? " MISSION" : " MISSIONS");
}

}  // namespace

GameObject& BuildModePanel(GameObject& root, const Sprites& sprites, const SharedWiring& wiring,
                           const std::filesystem::path& contentDir) {
  GameObject& panel = Overlay("ModePanel", root, 0.55f);
  FittedLabel("Title", panel, "SELECT MODE", {84.0f, ui::TextAnchor::MiddleCenter, White(), true},
              Top, {900.0f, 120.0f}, {0.0f, -Margin});
  BackButton(panel, sprites, "ModeBackButton", 260.0f,
             OnMenu(wiring, &frontend::MainMenu::BackFromModeSelection));

  std::string error;
  // Without a value here the loop still builds all three cards, and they stay clickable with a
  // blank count.
  const std::optional<LevelLists> lists = LoadLevelLists(contentDir, &error);
  for (int mode = 0; mode < 3; ++mode) {
    const ModeLook& look = ModeLooks[static_cast<std::size_t>(mode)];
    // Centres the middle card and steps by one card width plus a gap of 50: modes 0, 1 and 2 land
    // at -570, 0 and 570.
    const float x = (static_cast<float>(mode) - 1.0f) * (ModeCardSize.x + 50.0f);
    ui::Button& card = MakeButton(panel, sprites,
                                  {"ModeButton" + std::to_string(mode),
                                   look.caption,
                                   ui::ButtonStyle::Secondary,
                                   Centre,
                                   ModeCardSize,
                                   {x, -50.0f}},
                                  [wiring, mode] {
                                    // The menu is looked up at the click, so the cards can be
                                    // built before it is set; until then a click does nothing.
                                    if (wiring->menu) wiring->menu->SelectMode(mode);
                                  });
    auto* background = card.gameObject().GetComponent<ui::Image>();
    background->color = Rgb(look.band);
    UseSprite(*background, sprites.card);
    ModeArt(card.gameObject(), sprites, look);
    // The button's own label serves as the caption. It fills 90 to 200 units above the card's
    // lower edge, between the mission count, which ends at 86, and the art, which ends at 660 - 24
    // - 420 = 216. Changing one of these sizes means checking the other two.
    ui::Text& caption = LabelOf(card);
    Place(caption.gameObject(), Bottom, {ModeCardSize.x - 40.0f, 110.0f}, {0.0f, 90.0f});
    caption.fontSize = 80.0f;
    caption.color = Rgb(look.captionColor);
    FittedLabel("Missions", card.gameObject(), LevelCountText(lists, mode),
                {34.0f, ui::TextAnchor::MiddleCenter, Rgb(0xFFFFFF, 0.85f), true}, Bottom,
                {ModeCardSize.x - 40.0f, 50.0f}, {0.0f, 36.0f});
  }
  return panel;
}

}  // namespace trailhead::content
