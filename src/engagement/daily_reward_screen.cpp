/*
 * Draws the reward calendar and turns a claim into a confirmation line. The claim state lives in
 * calendar_, and Refresh copies it one way into the tiles and the button. A claim goes to the
 * calendar, whose onConfirmation callback leads to Confirm, which redraws before it shows the
 * message. The texts, images and button may be unset, so each is tested before use.
 */
#include "engagement/daily_reward_screen.h"

#include "engagement/reward_hooks.h"
#include "platform/engine/game_object.h"
#include "platform/render/palette.h"

namespace trailhead::engagement {

namespace {

using render::Palette;
using render::Rgb;

// Keeps an entry for jeep days too, with amount 0, so positions still match the day order.
std::vector<int> AmountsOf(const std::vector<DailyPrize>& prizes) {
  std::vector<int> amounts;
  for (const DailyPrize& prize : prizes) amounts.push_back(prize.amount);
  return amounts;
}

const char* StateCaption(sdk::DailyDayState state) {
  switch (state) {
    case sdk::DailyDayState::Claimed:
      return "CLAIMED";
    case sdk::DailyDayState::Claimable:
      return "TODAY";
    case sdk::DailyDayState::Waiting:
      return "TOMORROW";
    case sdk::DailyDayState::Locked:
      break;
  }
  return "LOCKED";
}

glm::vec4 TileColour(sdk::DailyDayState state) {
  switch (state) {
    case sdk::DailyDayState::Claimed:
      return Rgb(Palette::Success);
    case sdk::DailyDayState::Claimable:
      return Rgb(Palette::PrimaryButton);
    // Waiting shares the locked colour; only the caption, TOMORROW against LOCKED, tells them
    // apart.
    case sdk::DailyDayState::Waiting:
    case sdk::DailyDayState::Locked:
      break;
  }
  return Rgb(Palette::SecondaryButton);
}

void Show(const engine::Ref<ui::Text>& text, bool visible) {
  if (text) text->gameObject().SetActive(visible);
}

}  // namespace

std::vector<DailyPrize> DailyPrizes() {
  // Mirrors what the wallet pays for each day index; days 3 and 6 unlock a jeep.
  return {{5000, "5,000"},   {10000, "10,000"},  {0, "NEW JEEP", 1}, {20000, "20,000"},
          {25000, "25,000"}, {0, "NEW JEEP", 2}, {30000, "30,000"}};
}

// calendar_ is declared before prizes_ and so is built first; it needs its own call to DailyPrizes
// because prizes_ does not exist yet.
DailyRewardScreen::DailyRewardScreen()
    : calendar_(AmountsOf(DailyPrizes())), prizes_(DailyPrizes()) {
  ConnectWallet(calendar_);
  // The callback holds this, so the screen must stay at one address while calendar_ can call it.
  calendar_.onConfirmation = [this](int dayFromOne, int /*amount*/) { Confirm(dayFromOne); };
}

void DailyRewardScreen::Claim() {
  // A result other than 0 leaves the redraw to Confirm, reached through onConfirmation.
  if (calendar_.Claim() == 0) Refresh();
}

void DailyRewardScreen::Close() { gameObject().SetActive(false); }

void DailyRewardScreen::Refresh() {
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // Calendar days count from 1, so tile 0 asks for day 1.
    const int day = static_cast<int>(i) + 1;
    const sdk::DailyDayState dayState = calendar_.StateOf(day);
    DailyTile& tile = tiles[i];
    if (tile.background) tile.background->color = TileColour(dayState);
    // Dark text on the open day's orange, as on the primary buttons.
    const bool open = dayState == sdk::DailyDayState::Claimable;
    // A tile past the last prize keeps its authored prize text but still gets its state and
    // colour.
    if (tile.prize && i < prizes_.size()) {
      tile.prize->text = tile.caption.empty() ? prizes_[i].caption : tile.caption;
      tile.prize->color = open ? Rgb(Palette::UiPanel) : Rgb(Palette::CoinGold);
    }
    if (tile.state) {
      tile.state->text = StateCaption(dayState);
      tile.state->color = open ? Rgb(Palette::UiPanel) : glm::vec4(1.0f);
    }
  }
  const bool claimable = calendar_.CanClaimToday();
  if (claimButton) claimButton->interactable = claimable;
  Show(comeBackText, !claimable);
}

void DailyRewardScreen::OnEnable() {
  Show(confirmationText, false);
  Refresh();
}

void DailyRewardScreen::Confirm(int dayFromOne) {
  Refresh();
  if (!confirmationText) return;
  // Day 3 gives index 2 and "NEW JEEP". A day of 0 wraps to a huge index, fails the bound check
  // and yields an empty prize.
  const std::size_t index = static_cast<std::size_t>(dayFromOne - 1);
  const std::string prize = index < prizes_.size() ? prizes_[index].caption : "";
  confirmationText->text = "DAY " + std::to_string(dayFromOne) + " CLAIMED: " + prize;
  Show(confirmationText, true);
}

}  // namespace trailhead::engagement
