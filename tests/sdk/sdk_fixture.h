#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "foundation/main_thread_dispatcher.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/sdk/banner_layer.h"
#include "platform/sdk/stand_in_ad_sdks.h"
#include "platform/sdk/stand_in_consent.h"
#include "platform/sdk/stand_in_max_sdk.h"
#include "platform/sdk/stand_in_mobile_ads.h"
#include "platform/sdk/test_ad_screen.h"
#include "platform/store/key_value_store.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/ui/ui_system.h"
#include "tests/support/temp_dir.h"

namespace trailhead::testing {

/// An engine as the game runs it (deterministic workers, a dispatcher draining the main
/// thread queue, the UI and event systems, a store in a temporary dir, a 1920 × 1080
/// window) with the ad stand-ins started from `sdk` settings given as JSON text.
class SdkTest : public ::testing::Test {
 protected:
  SdkTest() {
    std::string error;
    store = store::KeyValueStore::Open(dir.path() / "store.db", &error);
    store::PlayerPrefs::Bind(store.get());
    engine->workers().SetDeterministic(true);
    engine->RegisterScene("Sdk", {[](engine::Scene&) {}, {}});
    engine->LoadSceneNow("Sdk");
    engine->CreateObject("Dispatcher").AddComponent<foundation::MainThreadDispatcher>();
    engine->AddSystem(&events);
    engine->AddSystem(&ui);
    engine->display().window = {1920, 1080};
    input::Input::state() = input::InputState{};
  }
  ~SdkTest() override {
    engine->RemoveSystem(&ui);
    engine->RemoveSystem(&events);
    // As the game does: the engine goes first, the stand-ins after it.
    engine.reset();
    sdks.reset();
    input::Input::state() = input::InputState{};
    store::PlayerPrefs::Bind(nullptr);
  }

  /// Starts the stand-ins with these "sdk" settings (a JSON object's text).
  void Start(const std::string& sdkJson) {
    std::string error;
    ASSERT_TRUE(engine->settings().MergeText("{\"sdk\":" + sdkJson + "}", "test", &error)) << error;
    sdks = sdk::StandInAdSdks::Create(*engine, &error);
    ASSERT_NE(sdks, nullptr) << error;
  }
  void Frames(int count = 1) {
    for (int i = 0; i < count; ++i) engine->Frame(1.0 / 60.0);
  }
  /// Frames of 1/60 s for about `seconds`.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  /// Frames until `done` holds, at most `limit`; how many ran.
  template <class Done>
  int FramesUntil(Done done, int limit = 3600) {
    int frames = 0;
    while (!done() && frames < limit) {
      Frames();
      ++frames;
    }
    return frames;
  }
  bool Click(const char* name) { return ui::ClickByName(name); }
  bool Active(const char* name) const { return engine::GameObject::Find(name) != nullptr; }

  sdk::StandInMobileAds& mobileAds() { return sdks->mobileAds(); }
  sdk::StandInMaxSdk& max() { return sdks->max(); }
  sdk::StandInConsent& consent() { return sdks->consent(); }
  sdk::TestAdScreen& screen() { return sdks->screen(); }

  static constexpr const char* GoodKey =
      "Abcdefghij-KLMNOPQRST-uvwxyz0123-456789ABCD-efghijKLMN-opqrst0123-456789uvwx-yzABCDEFG";

  TempDir dir;
  std::unique_ptr<store::KeyValueStore> store;
  std::unique_ptr<sdk::StandInAdSdks> sdks;
  std::unique_ptr<engine::Engine> engine;
  ui::EventSystem events{*Engine()};
  ui::UiSystem ui{*Engine()};
  std::thread::id mainThread = std::this_thread::get_id();

 private:
  // The systems are made with the engine, before the constructor body runs.
  engine::Engine* Engine() {
    if (!engine) engine = std::make_unique<engine::Engine>();
    return engine.get();
  }
};

}  // namespace trailhead::testing
