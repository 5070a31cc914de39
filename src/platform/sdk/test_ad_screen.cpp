/*
 * Shows one full-screen test ad at a time and reports its life to a listener. Show builds the
 * canvas and pauses the engine; after that BeginFrame runs Tick, which derives the reward, the
 * texts and the close button from the real time since opening. A click on Close ends the ad,
 * except that a rewarded ad not yet paid first asks whether to give up the reward. The ad never
 * closes by itself when its countdown ends. Finish is the one way out: it removes the canvas and
 * lifts the pause before reporting the close.
 */
#include "platform/sdk/test_ad_screen.h"

#include <cmath>
#include <utility>

#include "platform/sdk/stand_in_ad_sdks.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_colors.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::sdk {
namespace {

using ui::UiColors;
using ui::UiFactory;

ui::RectTransform& Rect(engine::GameObject& object) {
  return *object.GetComponent<ui::RectTransform>();
}

// Whole seconds left, counted up so that "1 s" shows until the very end.
std::string SecondsLeft(double seconds) {
  // The tiny amount taken off keeps rounding noise from adding a second: 3.0000000001 gives "3 s".
  // 2.1 also gives "3 s", and 0 or less gives "0 s".
  return std::to_string(static_cast<int>(std::ceil(std::max(0.0, seconds) - 1e-9))) + " s";
}

}  // namespace

TestAdScreen::TestAdScreen(engine::Engine& engine) : engine_(engine) {}

TestAdScreen::~TestAdScreen() = default;

double TestAdScreen::elapsed() const {
  return showing_ ? engine_.clock().realtime - openedAt_ : 0.0;
}

bool TestAdScreen::Show(TestAd ad, TestAdListener listener) {
  if (showing_) return false;
  ad_ = std::move(ad);
  listener_ = std::move(listener);
  showing_ = true;
  asking_ = false;
  rewardPaid_ = false;
  openedAt_ = engine_.clock().realtime;
  Build();
  // Run at once so that the ad appears with its texts filled in, and with its close button if
  // closeAfterSeconds is 0.
  Tick();
  engine_.SetPaused(engine::Engine::PauseReason::FullScreenAd, true);
  if (listener_.opened) listener_.opened();
  return true;
}

void TestAdScreen::Build() {
  ui::Canvas& canvas = UiFactory::CreateCanvas(StandInAdScreens::AdCanvas, SortingOrder);
  engine::GameObject& root = canvas.gameObject();
  engine_.DontDestroyOnLoad(root);
  canvas_ = &root;

  // Opaque and a raycast target over the whole window: nothing of the game shows or clicks.
  UiFactory::CreateImage("TestAdBackground", root, glm::vec2(0.0f), UiColors::Rgb(0x1B2631));
  // Relies on the background being the child added last, so nothing may be added to the root
  // between these two lines.
  Rect(*root.children().back()).FillParent();

  ui::Image& badge =
      UiFactory::CreateImage("TestAdBadge", root, {240.0f, 72.0f}, UiColors::CoinGold());
  Rect(badge.gameObject()).Place({0.0f, 1.0f}, {240.0f, 72.0f}, {40.0f, -40.0f});
  ui::Text& badgeText = UiFactory::CreateText("Label", badge.gameObject(), "Test Ad", 40.0f);
  badgeText.color = UiColors::PrimaryText();
  badgeText.fontStyle = ui::FontStyle::Bold;
  Rect(badgeText.gameObject()).FillParent();

  ui::Text& headline =
      UiFactory::CreateText("TestAdHeadline", root, ad_.network + " · " + ad_.kindTitle, 72.0f);
  headline.fontStyle = ui::FontStyle::Bold;
  headline.color = UiColors::White();
  headline.bestFit = true;
  Rect(headline.gameObject()).Place({0.5f, 0.68f}, {1600.0f, 110.0f});

  ui::Text& details = UiFactory::CreateText(
      "TestAdDetails", root,
      "Network: " + ad_.network + "\nAd kind: " + ad_.kindTitle + "\nAd unit: " + ad_.adUnitId,
      40.0f);
  details.color = UiColors::Rgb(0xC9D3DC);
  details.bestFit = true;
  details.minFontSize = 20.0f;
  Rect(details.gameObject()).Place({0.5f, 0.5f}, {1600.0f, 200.0f});

  ui::Text& countdown = UiFactory::CreateText("TestAdCountdown", root, "", 60.0f);
  countdown.fontStyle = ui::FontStyle::Bold;
  countdown.color = UiColors::CoinGold();
  Rect(countdown.gameObject()).Place({0.5f, 0.3f}, {1400.0f, 100.0f});
  countdown_ = &countdown;

  // Shares its corner with the close button below. Tick empties this text when it turns the button
  // on, so the two don't overlap.
  ui::Text& hint =
      UiFactory::CreateText("TestAdCloseHint", root, "", 36.0f, ui::TextAnchor::MiddleRight);
  hint.color = UiColors::Rgb(0xC9D3DC);
  Rect(hint.gameObject()).Place({1.0f, 1.0f}, {500.0f, 120.0f}, {-40.0f, -40.0f});
  closeHint_ = &hint;

  ui::Button& close = UiFactory::CreateButton(StandInAdScreens::CloseButton, root, "Close",
                                              ui::ButtonStyle::Secondary, {240.0f, 120.0f});
  Rect(close.gameObject()).Place({1.0f, 1.0f}, {240.0f, 120.0f}, {-40.0f, -40.0f});
  close.onClick.AddListener([this] { OnClose(); });
  close.gameObject().SetActive(false);
  closeButton_ = &close.gameObject();

  // The give-up question: a dimmed cover over the ad with a panel in the middle.
  ui::Image& cover = UiFactory::CreateImage(StandInAdScreens::GiveUpPanel, root, glm::vec2(0.0f),
                                            glm::vec4(0.0f, 0.0f, 0.0f, 0.6f));
  Rect(cover.gameObject()).FillParent();
  ui::Image& panel = UiFactory::CreateImage("GiveUpBox", cover.gameObject(), {1100.0f, 460.0f},
                                            UiColors::Rgb(0x2A3845));
  ui::Text& question = UiFactory::CreateText(
      "GiveUpQuestion", panel.gameObject(),
      "Close the ad now and give up your reward?\nWatch to the end to earn it.", 44.0f);
  question.color = UiColors::White();
  Rect(question.gameObject()).Place({0.5f, 1.0f}, {1000.0f, 220.0f}, {0.0f, -40.0f});
  question_ = &question;
  ui::Button& giveUp = UiFactory::CreateButton(StandInAdScreens::GiveUpButton, panel.gameObject(),
                                               "Give up", ui::ButtonStyle::Danger);
  Rect(giveUp.gameObject()).Place({0.5f, 0.0f}, {400.0f, 120.0f}, {-230.0f, 60.0f});
  giveUp.onClick.AddListener([this] { GiveUp(); });
  ui::Button& keep = UiFactory::CreateButton(StandInAdScreens::KeepWatchingButton,
                                             panel.gameObject(), "Keep watching");
  // The offsets of -230 and 230 put the two 400-wide buttons 460 apart, which leaves a gap of 60
  // between them.
  Rect(keep.gameObject()).Place({0.5f, 0.0f}, {400.0f, 120.0f}, {230.0f, 60.0f});
  keep.onClick.AddListener([this] { KeepWatching(); });
  cover.gameObject().SetActive(false);
  giveUpPanel_ = &cover.gameObject();
}

void TestAdScreen::BeginFrame() {
  if (showing_) Tick();
}

void TestAdScreen::Tick() {
  const double seconds = elapsed();
  const double left = ad_.countdownSeconds - seconds;
  // The flag is set before the callback, so the reward is paid once per ad. This comes ahead of
  // the texts because they depend on it: with a 10 s countdown, the tick that pays also shows
  // "Reward earned".
  if (ad_.rewarded && !rewardPaid_ && left <= 0.0) {
    rewardPaid_ = true;
    // The question is moot once the reward is earned.
    asking_ = false;
    if (giveUpPanel_) giveUpPanel_->SetActive(false);
    if (listener_.rewardEarned) listener_.rewardEarned();
  }
  if (question_ && asking_) {
    question_->text = "Close the ad now and give up your reward?\nWatch " + SecondsLeft(left) +
                      " more to earn it.";
  }
  if (countdown_) {
    if (ad_.rewarded)
      countdown_->text = rewardPaid_ ? "Reward earned" : "Reward in " + SecondsLeft(left);
    else
      countdown_->text = left > 0.0 ? "Ad ends in " + SecondsLeft(left) : "Ad finished";
  }
  // Separate from the countdown: with closing allowed after 3 s and a 5 s countdown, the button
  // appears while "Ad ends in 2 s" still shows.
  const bool canClose = seconds >= ad_.closeAfterSeconds;
  if (closeButton_ && closeButton_->activeSelf() != canClose) closeButton_->SetActive(canClose);
  if (closeHint_)
    closeHint_->text = canClose ? "" : "Close in " + SecondsLeft(ad_.closeAfterSeconds - seconds);
}

void TestAdScreen::OnClose() {
  if (!showing_) return;
  if (ad_.rewarded && !rewardPaid_) {
    asking_ = true;
    if (giveUpPanel_) giveUpPanel_->SetActive(true);
    // Puts the current seconds into the question without waiting for the next frame. If the
    // countdown has just run out, this call pays and hides the panel again; the ad then stays up
    // until Close is clicked once more.
    Tick();
    return;
  }
  Finish();
}

void TestAdScreen::GiveUp() {
  // Tick clears `asking_` when it pays, so a late click here can't end the ad as given up after
  // the reward was earned.
  if (showing_ && asking_) Finish();
}

// There is no clock to restart: the countdown runs on while the question is up.
void TestAdScreen::KeepWatching() {
  asking_ = false;
  if (giveUpPanel_) giveUpPanel_->SetActive(false);
}

void TestAdScreen::Finish() {
  // Cleared before `closed` runs, so that callback may call Show for another ad without being
  // turned away.
  showing_ = false;
  asking_ = false;
  // Off the screen and out of the hit-testing now; the object itself goes at a frame's end.
  if (engine::GameObject* canvas = canvas_.get()) {
    canvas->SetActive(false);
    engine_.Destroy(*canvas);
  }
  canvas_ = nullptr;
  // Moved to a local because a Show from inside `closed` assigns `listener_`, which would replace
  // the callback while it runs.
  TestAdListener listener = std::move(listener_);
  listener_ = {};
  // Must precede `closed`: lifted afterwards, it would also undo the pause of an ad opened from
  // that callback.
  engine_.SetPaused(engine::Engine::PauseReason::FullScreenAd, false);
  if (listener.closed) listener.closed();
}

}  // namespace trailhead::sdk
