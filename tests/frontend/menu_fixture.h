/*
 * Stands up an engine with a silent audio output and a registered "Menu" scene, so that menu
 * controllers can be driven without real sound or a browser. The constructor creates the objects
 * that outlive a scene and registers the builder, but loads nothing. Loading the scene runs
 * BuildMenu, which creates the panels and controllers and points the fixture's raw pointers at
 * them. Until then menu, settings, rateUs, slider and the panels are null, and each load replaces
 * them. A test changes withSettings before it opens the menu, because the flag is read only while
 * the scene is being built.
 */
#pragma once

#include <string>
#include <vector>

#include "frontend/main_menu.h"
#include "frontend/rate_us_pannel_handler.h"
#include "frontend/settings.h"
#include "mission/sound_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"
#include "platform/ui/slider.h"
#include "platform/vehicle/vehicle_settings.h"
#include "progress/database_manager.h"
#include "progress/player_prefs_handler.h"
#include "tests/foundation/foundation_fixture.h"

namespace trailhead::testing {

/// A menu scene reduced to what its controllers touch: bare panels, the settings widgets, the
/// rate-us popup, and the first scene's sound manager and database kept across loads. The
/// url opener records every address instead of starting a program.
class MenuTest : public StoreEngineTest {
 protected:
  MenuTest() : audio(engine, audio::AudioSystem::Output::Null) {
    engine.AddSystem(&audio);
    // The caches are static and outlive a test, so they are cleared here and again in the
    // destructor.
    progress::PlayerPrefsHandler::ResetCaches();
    engine.appInfo().identifier = "com.example.trailhead";
    // Returning true reports the address as opened, so the caller sees a success although nothing
    // starts.
    engine.appInfo().urlOpener = [this](const std::string& address) {
      opened.push_back(address);
      return true;
    };
    AddLongLived();
    engine.RegisterScene("Menu", {[this](engine::Scene&) { BuildMenu(); }, {}});
  }
  ~MenuTest() override {
    // The audio system is a member of this class and is destroyed before the inherited engine, so
    // it is unregistered first; otherwise the engine would keep a pointer to a dead system.
    engine.RemoveSystem(&audio);
    audio::AudioListener::SetVolume(1.0f);
    vehicle::VehicleSettings::Reset();
    progress::PlayerPrefsHandler::ResetCaches();
  }

  /// Loads the menu scene; its start runs with the next frame.
  void OpenMenu() { engine.LoadSceneNow("Menu"); }
  void OpenMenuAndStart() {
    OpenMenu();
    Frames(1);
  }
  // Stays true while the click sound plays, so a test that checks several buttons in a row calls
  // Silence() between them.
  bool Clicked() const { return clicks->isPlaying(); }
  void Silence() { clicks->Stop(); }
  // Dereferences its argument without a check, so a widget has to be built before it is asked
  // about.
  static bool Shown(const engine::GameObject* object) { return object->activeSelf(); }

  audio::AudioSystem audio;
  /// Off: a menu without the settings controller, whose start would re-apply the quality
  /// through the panel's own mapping in the same frame.
  bool withSettings = true;
  std::vector<std::string> opened;
  progress::DatabaseManager* database = nullptr;
  audio::AudioSource* clicks = nullptr;

  frontend::MainMenu* menu = nullptr;
  frontend::Settings* settings = nullptr;
  frontend::RateUsPannelHandler* rateUs = nullptr;
  ui::Slider* slider = nullptr;
  engine::GameObject* panels[8] = {};  // in MainMenu's field order, env last

 private:
  void AddLongLived() {
    engine::GameObject& sounds = engine.CreateObject("SoundManager");
    auto& manager = sounds.AddComponent<mission::SoundManager>();
    engine::GameObject& effects = engine.CreateObject("Sounds", &sounds);
    clicks = &effects.AddComponent<audio::AudioSource>();
    // Keeps the source quiet until something plays it, so Clicked() starts out false.
    clicks->SetPlayOnAwake(false);
    manager.soundsAudioSource = clicks;
    manager.buttonClickClip = audio::Synth::Render("buttonClickClip");
    database = &engine.CreateObject("DatabaseManager").AddComponent<progress::DatabaseManager>();
    // The click source sits on a child of this object, so keeping the parent across loads keeps
    // clicks valid too.
    engine.DontDestroyOnLoad(sounds);
    engine.DontDestroyOnLoad(database->gameObject());
  }

  engine::GameObject& Hidden(const char* name, engine::GameObject* parent = nullptr) {
    engine::GameObject& object = engine::GameObject::Create(name, parent);
    object.SetActive(false);
    return object;
  }

  void BuildMenu() {
    const char* names[] = {"PolicyPanel",      "MainPanel",     "VehicleSelectionPanel",
                           "DailyRewardPanel", "SettingsPanel", "QuitPanel",
                           "ModePanel",        "Environment"};
    for (int i = 0; i < 8; ++i) panels[i] = &Hidden(names[i]);
    // Only the main panel starts visible; the other seven stay as Hidden() left them.
    panels[1]->SetActive(true);
    menu = &engine::GameObject::Create("MainMenu").AddComponent<frontend::MainMenu>();
    menu->policyPanel = panels[0];
    menu->mainPanel = panels[1];
    menu->vehicleSelectionPanel = panels[2];
    menu->dailyRewardPanel = panels[3];
    menu->settingsPanel = panels[4];
    menu->quitPanel = panels[5];
    menu->modePanel = panels[6];
    menu->env = panels[7];
    if (withSettings) BuildSettings(*panels[4]);
    BuildRateUs();
  }

  void BuildSettings(engine::GameObject& panel) {
    // The controller lives on an object of its own, outside the panel, so it is active even while
    // the settings panel is hidden.
    settings = &engine::GameObject::Create("SettingsController").AddComponent<frontend::Settings>();
    settings->settingsPanel = &panel;
    settings->lowQualityHover = &Hidden("LowQualityHover", &panel);
    settings->mediumQualityHover = &Hidden("MediumQualityHover", &panel);
    settings->highQualityHover = &Hidden("HighQualityHover", &panel);
    settings->buttonsHover = &Hidden("ButtonsHover", &panel);
    settings->tiltHover = &Hidden("TiltHover", &panel);
    settings->steeringHover = &Hidden("SteeringHover", &panel);
    slider = &engine::GameObject::Create("SoundSlider", &panel).AddComponent<ui::Slider>();
    settings->soundSlider = slider;
  }

  void BuildRateUs() {
    // The popup is inactive while it is wired, so the handler has its stars, buttons and window
    // before it is first shown.
    engine::GameObject& popup = Hidden("RateUsPanel");
    rateUs = &popup.AddComponent<frontend::RateUsPannelHandler>();
    // Stars are added in rating order: index 0 is the first star and index 4 the fifth.
    for (int n = 1; n <= 5; ++n) rateUs->stars.emplace_back(&Hidden("Filled", &popup));
    rateUs->rateUsButton = &Hidden("RateUsButton", &popup);
    rateUs->notNowButton = &Hidden("NotNowButton", &popup);
    rateUs->thanksToRateUsWindow = &Hidden("ThanksWindow", &popup);
  }
};

}  // namespace trailhead::testing
