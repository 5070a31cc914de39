#include "content/menu_watch_video_panel.h"

#include "ads/watch_video_store_button_click.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace trailhead::content {
using namespace widgets;

namespace {

// Slot 0 is the only one the wallet pays back, so the store offers it alone: two videos for
// 2500 coins, a little more than two coin packs, for the patience of watching both.
constexpr int VideosNeeded = 2;
constexpr int VideoReward = 2500;

const glm::vec2 CardSize{1100.0f, 780.0f};

void NoInternetPanel(GameObject& root, const Sprites& sprites, frontend::WatchVideoStore& store) {
  // Darker than the store's own dim, so that the store's card behind reads as set aside.
  GameObject& panel = Overlay("NoInternetPanel", root, 0.9f);
  GameObject& card = Card(panel, sprites, {1000.0f, 600.0f}, SolidCardOpacity);
  CardTitle(card, "NO INTERNET", White(), Rgb(Palette::Danger));
  BodyText(card,
           "Watching a video needs an internet connection. Connect to the internet and try "
           "again.",
           -190.0f, 160.0f);
  const engine::Ref<GameObject> ref = &panel;
  DialogButtons(card, sprites, {380.0f, ButtonHeight},
                {{"NoInternetOkButton", "OK", ui::ButtonStyle::Secondary, 0.0f, [ref] {
                    if (ref) ref->SetActive(false);
                  }}});
  store.erroPanel = &panel;
}

// "0 / 2": the count and the total are the store's labels, the slash sits between them.
void Progress(GameObject& card, frontend::WatchVideoStore& store) {
  GameObject& row = ui::UiFactory::CreateObject("VideosWatched", card);
  Place(row, Top, {CardSize.x - 2.0f * Margin, 90.0f}, {0.0f, -320.0f});
  Label("Caption", row, "VIDEOS WATCHED", {40.0f, ui::TextAnchor::MiddleLeft, MutedText(), true},
        Left, {520.0f, 90.0f}, {Margin, 0.0f});
  ui::Text& count = FittedLabel("WatchedVideosCount", row, "0",
                                {72.0f, ui::TextAnchor::MiddleRight, White(), true}, Right,
                                {150.0f, 90.0f}, {-Margin - 210.0f, 0.0f});
  Label("Slash", row, "/", {72.0f, ui::TextAnchor::MiddleCenter, MutedText(), true}, Right,
        {60.0f, 90.0f}, {-Margin - 150.0f, 0.0f});
  ui::Text& total =
      FittedLabel("TotalWatchVideo", row, "0", {72.0f, ui::TextAnchor::MiddleLeft, White(), true},
                  Right, {150.0f, 90.0f}, {-Margin, 0.0f});
  store.watchedVideosCountText = {&count};
  store.TotalWatchVideoText = {&total};
}

}  // namespace

frontend::WatchVideoStore& BuildWatchVideoStore(GameObject& root, const Sprites& sprites) {
  // The controller's object stays active, so that the wallet finds it to pay slot 0 while the
  // card is closed as well as while it is open.
  GameObject& holder = ui::UiFactory::CreateObject("WatchVideoStore", root);
  RectOf(holder).FillParent();
  auto& store = holder.AddComponent<frontend::WatchVideoStore>();
  store.numberOfvideo = {VideosNeeded};
  store.watchVideoReward = {VideoReward};

  GameObject& panel = Overlay("WatchVideoStorePanel", holder, 0.75f);
  store.storeInnerPanel = &panel;
  GameObject& card = Card(panel, sprites, CardSize, SolidCardOpacity);
  CardTitle(card, "FREE COINS", White(), Rgb(Palette::CoinGold), SelectionTitle);

  GameObject& reward = ui::UiFactory::CreateObject("Reward", card);
  Place(reward, Top, {560.0f, 120.0f}, {0.0f, -180.0f});
  SpinningCoinIcon(reward, sprites, Left, 100.0f, {0.0f, 0.0f});
  ui::Text& caption = FittedLabel("RewardText", reward, "",
                                  {80.0f, ui::TextAnchor::MiddleLeft, Rgb(Palette::CoinGold), true},
                                  Left, {440.0f, 120.0f}, {124.0f, 0.0f});
  store.rewardTextWatchVideo = {&caption};
  Progress(card, store);

  const engine::Ref<frontend::WatchVideoStore> ref = &store;
  MakeButton(card, sprites,
             {"WatchVideoButton0",
              "\u25B6  WATCH VIDEO",
              ui::ButtonStyle::Success,
              Top,
              {640.0f, 130.0f},
              {0.0f, -445.0f}},
             [ref] {
               if (ref) ref->WatchVideoBtnClicked(0);
             });
  DialogButtons(card, sprites, {380.0f, ButtonHeight},
                {{"WatchVideoBackButton", "CLOSE", ui::ButtonStyle::Secondary, 0.0f, [ref] {
                    if (ref) ref->BackButtonClick();
                  }}});
  NoInternetPanel(holder, sprites, store);
  return store;
}

void WatchVideoStoreOpener(GameObject& panel, const Sprites& sprites) {
  // Under the coin display, whose width it shares.
  ui::Button& button = MakeButton(panel, sprites,
                                  {"WatchVideoStoreButton",
                                   "\u25B6  FREE COINS",
                                   ui::ButtonStyle::Primary,
                                   TopRight,
                                   {340.0f, ButtonHeight},
                                   {-Margin, -Margin - 110.0f - Gap}},
                                  {});
  LabelOf(button).fontSize = 36.0f;
  button.gameObject().AddComponent<ads::WatchVideoStoreButtonClick>();
}

}  // namespace trailhead::content
