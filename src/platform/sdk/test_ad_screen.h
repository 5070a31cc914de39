#pragma once

#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "platform/sdk/stand_in_settings.h"

namespace trailhead::ui {
class Button;
class Text;
}  // namespace trailhead::ui

namespace trailhead::sdk {

/// What a full-screen test ad shows and how long it runs (real seconds).
struct TestAd {
  std::string network;
  /// The kind as the network calls it ("Rewarded interstitial").
  std::string kindTitle;
  std::string adUnitId;
  bool rewarded = false;
  double countdownSeconds = 5.0;
  double closeAfterSeconds = 3.0;
};

/// What the screen tells the network, on the main thread.
struct TestAdListener {
  /// The ad covers the game.
  std::function<void()> opened;
  /// A rewarded ad's countdown ended: the reward is earned (before it is closed).
  std::function<void()> rewardEarned;
  /// The player closed the ad.
  std::function<void()> closed;
};

/// The full-screen test ad both stand-in networks show: a canvas above everything with the
/// network, the ad kind, the ad-unit id and a countdown on real time, and a close button
/// that appears after a few seconds. A rewarded ad closed before its countdown ends asks
/// first whether to give up the reward. While it is up it takes all input and the engine is
/// paused for it (OnApplicationPause(true) as it opens, (false) as it closes). One ad at a
/// time. A frame system, so that it runs while the game is paused. Main thread only.
class TestAdScreen : public engine::FrameSystem {
 public:
  /// `engine` must outlive this; the owner adds it to the engine.
  explicit TestAdScreen(engine::Engine& engine);
  ~TestAdScreen() override;

  /// Main thread. Opens the ad: builds the screen, pauses the engine, then `opened`.
  /// False (nothing shown) while another ad is up.
  bool Show(TestAd ad, TestAdListener listener);
  bool showing() const { return showing_; }
  /// Real seconds the ad has been up.
  double elapsed() const;
  /// Whether the close button is up, and whether the give-up question is.
  bool closeAvailable() const { return showing_ && elapsed() >= ad_.closeAfterSeconds; }
  bool askingToGiveUp() const { return asking_; }
  bool rewardEarned() const { return rewardPaid_; }
  /// Whether the ad up is a rewarded one.
  bool rewarded() const { return showing_ && ad_.rewarded; }

  /// Frame hook: the countdown, the close button and the reward, on real time.
  void BeginFrame() override;

  /// The test ad canvas's sorting order: above every canvas of the game.
  static constexpr int SortingOrder = 32000;

 private:
  void Build();
  void Tick();
  void OnClose();
  void GiveUp();
  void KeepWatching();
  void Finish();

  engine::Engine& engine_;
  TestAd ad_;
  TestAdListener listener_;
  bool showing_ = false;
  bool asking_ = false;
  bool rewardPaid_ = false;
  double openedAt_ = 0.0;
  engine::Ref<engine::GameObject> canvas_;
  engine::Ref<engine::GameObject> closeButton_;
  engine::Ref<engine::GameObject> giveUpPanel_;
  engine::Ref<ui::Text> countdown_;
  engine::Ref<ui::Text> closeHint_;
  engine::Ref<ui::Text> question_;
};

}  // namespace trailhead::sdk
