/*
 * Builds the seven-day reward calendar: a dimmed screen, a card, a row of day tiles, two message
 * lines and two buttons. The fixed look of a tile is settled here from the prize table and the
 * vehicle files, while the labels that start empty and the claim button are handed to the
 * `DailyRewardScreen` as references. That component is added before the card is filled, so the
 * tiles and buttons can be tied to it as they are made. Clicks go back to it through a reference
 * that is tested first.
 */
#include "content/menu_daily_reward_panel.h"

#include <string>
#include <vector>

#include <optional>

#include "content/vehicle_template.h"
#include "engagement/daily_reward_screen.h"
#include "frontend/main_menu.h"
#include "platform/render/palette.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "world/wait_and_disable_2d.h"

namespace trailhead::content {
namespace {

using namespace widgets;

// Wide enough for seven tiles, narrow enough for a 4:3 window at the reference height.
constexpr glm::vec2 DailyCardSize{1640.0f, 800.0f};

// Seven tiles and six gaps take 7 * 206 + 6 * 20 = 1562 units, which leaves 78 of the card's 1640
// for both side margins together.
constexpr glm::vec2 TileSize{206.0f, 330.0f};
constexpr float TileGap = 20.0f;

// The jeep from the side, its boxes in their own colours on two wheels: enough to tell the
// jeeps apart at the size of a tile.
void SideView(GameObject& parent, const Sprites& sprites, const VehicleDefinition& jeep,
              glm::vec2 box, glm::vec2 offset) {
  GameObject& view = ui::UiFactory::CreateObject("JeepPicture", parent);
  Place(view, Centre, box, offset);
  glm::vec2 lo(1e9f);
  glm::vec2 hi(-1e9f);
  // Bounds of the parts in metres, seen from the side: z runs along the picture, y runs up and x
  // is dropped. The huge starting values give way to the first part.
  for (const VehiclePart& part : jeep.parts) {
    const glm::vec2 centre(part.positionM.z, part.positionM.y);
    lo = glm::min(lo, centre - 0.5f * glm::vec2(part.sizeM.z, part.sizeM.y));
    hi = glm::max(hi, centre + 0.5f * glm::vec2(part.sizeM.z, part.sizeM.y));
  }
  // Without parts the bounds are still inverted and there is no first part to set the axle by, so
  // the view stays empty.
  if (jeep.parts.empty()) return;
  // The wheel grows with the length of the body: 2.4 m gives 0.42 + 0.3 = 0.72 m across. The next
  // line extends the picture downwards by a little more than the wheel's radius to make room for
  // it.
  const float wheel = 0.42f * (hi.x - lo.x) / 2.4f + 0.3f;  // metres: about a jeep's wheel
  lo.y -= wheel * 0.55f;
  // The floor of 0.1 m keeps the divisions below away from zero when the parts are flat.
  const glm::vec2 span = glm::max(hi - lo, glm::vec2(0.1f));
  // One scale for both axes keeps the proportions. A span of 2.4 by 1.4 m in a box of 170 by 80
  // gets min(70.8, 57.1) = 57.1 units a metre, so there the height decides.
  const float scale = std::min(box.x / span.x, box.y / span.y);
  const glm::vec2 middle = 0.5f * (lo + hi);
  const auto at = [&](glm::vec2 metres) { return (metres - middle) * scale; };
  for (const VehiclePart& part : jeep.parts) {
    Shape("Part", view, Centre, glm::vec2(part.sizeM.z, part.sizeM.y) * scale,
          at({part.positionM.z, part.positionM.y}), part.color);
  }
  // The underside of the first part sets the axle height, so the order of the parts in the
  // definition matters.
  const float axleY = jeep.parts.front().positionM.y - 0.5f * jeep.parts.front().sizeM.y;
  for (const float along : {-0.32f, 0.32f}) {
    const glm::vec2 centre = at({middle.x + along * span.x, axleY});
    Disc("Wheel", view, sprites, Centre, wheel * scale, centre, jeep.wheelColor);
    Disc("Hub", view, sprites, Centre, wheel * scale * 0.45f, centre, jeep.hubColor);
  }
}

// The definition of the jeep a day gives, when the content says which one.
std::optional<VehicleDefinition> PrizeJeep(const std::filesystem::path& contentDir, int index) {
  // No directory, a negative index and an index past the end of the list all mean no jeep. The
  // error text is dropped, so the tile just goes without a picture and caption.
  if (contentDir.empty() || index < 0) return std::nullopt;
  std::string error;
  const std::vector<std::string> names = LoadVehicleList(contentDir, &error);
  if (static_cast<std::size_t>(index) >= names.size()) return std::nullopt;
  return VehicleDefinition::Load(contentDir / "JeepsPlayers" / (names[index] + ".json"), &error);
}

engagement::DailyTile BuildTile(GameObject& strip, const Sprites& sprites, int day, float x,
                                const std::filesystem::path& contentDir) {
  ui::Image& tile = Shape("DailyDay" + std::to_string(day), strip, Left, TileSize, {x, 0.0f},
                          Rgb(Palette::SecondaryButton));
  UseSprite(tile, sprites.button);
  GameObject& object = tile.gameObject();
  FittedLabel("Day", object, "DAY " + std::to_string(day),
              {40.0f, ui::TextAnchor::MiddleCenter, White(), true}, Top,
              {TileSize.x - 20.0f, 60.0f}, {0.0f, -18.0f});
  // Coin days show a coin; the jeep days show the jeep they give and its name.
  const std::vector<engagement::DailyPrize> prizes = engagement::DailyPrizes();
  // Days count from 1, prizes from 0. A day beyond the prize table gets neither coin nor jeep, but
  // still has its labels.
  const auto index = static_cast<std::size_t>(day - 1);
  engagement::DailyTile parts;
  if (index < prizes.size() && prizes[index].amount > 0) {
    CoinIcon(object, sprites, Centre, 84.0f, {0.0f, 24.0f});
  } else if (index < prizes.size()) {
    if (const std::optional<VehicleDefinition> jeep =
            PrizeJeep(contentDir, prizes[index].vehicle)) {
      SideView(object, sprites, *jeep, {TileSize.x - 36.0f, 80.0f}, {0.0f, 24.0f});
      parts.caption = jeep->displayName.empty() ? jeep->name : jeep->displayName;
    }
  }
  parts.background.Reset(&tile);
  parts.prize.Reset(&FittedLabel(
      "Prize", object, "", {40.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::CoinGold), true},
      Centre, {TileSize.x - 20.0f, 56.0f}, {0.0f, -50.0f}));
  parts.state.Reset(&FittedLabel("State", object, "",
                                 {30.0f, ui::TextAnchor::MiddleCenter, White(), false}, Bottom,
                                 {TileSize.x - 20.0f, 48.0f}, {0.0f, 20.0f}));
  return parts;
}

}  // namespace

GameObject& BuildDailyRewardPanel(GameObject& canvasRoot, const Sprites& sprites,
                                  const std::filesystem::path& contentDir) {
  GameObject& panel = DimmedScreen("DailyRewardPanel", canvasRoot, 0.6f);
  auto& screen = panel.AddComponent<engagement::DailyRewardScreen>();
  GameObject& card = Card(panel, sprites, DailyCardSize, 0.96f);
  CardTitle(card, "DAILY REWARD", Rgb(Palette::PrimaryButton), Rgb(Palette::PrimaryButton),
            EngagementTitle);

  const float stripWidth = 7.0f * TileSize.x + 6.0f * TileGap;
  GameObject& strip = ui::UiFactory::CreateObject("Days", card);
  RectOf(strip).Place(Top, {stripWidth, TileSize.y}, {0.0f, -180.0f});
  for (int day = 1; day <= 7; ++day) {
    // Tiles start 226 units apart, so day 7 runs from 1356 to 1562, the strip's full width. They
    // are added in day order: `tiles[0]` is day 1.
    const float x = static_cast<float>(day - 1) * (TileSize.x + TileGap);
    screen.tiles.push_back(BuildTile(strip, sprites, day, x, contentDir));
  }

  screen.comeBackText.Reset(&FittedLabel("ComeBackText", card,
                                         "Come back tomorrow for the next prize",
                                         {40.0f, ui::TextAnchor::MiddleCenter, MutedText(), false},
                                         Top, {1200.0f, 50.0f}, {0.0f, -570.0f}));
  // Measured from the top of the card, the tiles end at 180 + 330 = 510, this line takes 512 to
  // 568 and the come-back line starts at 570. A taller tile has to move both.
  screen.confirmationText.Reset(
      &FittedLabel("ConfirmationText", card, "",
                   {44.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::Success), true}, Top,
                   {1200.0f, 56.0f}, {0.0f, -512.0f}));
  // The claim's confirmation is a passing notice: it hides itself a few seconds after it shows.
  screen.confirmationText->gameObject().AddComponent<world::WaitAndDisable2D>();

  engine::Ref<engagement::DailyRewardScreen> screenRef(&screen);
  ui::Button& claim = MakeButton(card, sprites,
                                 {"DailyClaimButton",
                                  "CLAIM",
                                  ui::ButtonStyle::Primary,
                                  Bottom,
                                  {440.0f, EngagementButtonHeight},
                                  {-250.0f, 30.0f}},
                                 [screenRef] {
                                   frontend::PlayButtonClick();
                                   if (screenRef) screenRef->Claim();
                                 });
  screen.claimButton.Reset(&claim);
  EngagementCloseButton(card, sprites, "DailyCloseButton", {250.0f, 30.0f}, [screenRef] {
    if (screenRef) screenRef->Close();
  });
  // Returned still active; `BuildEngagementPanels` hides it.
  return panel;
}

}  // namespace trailhead::content
