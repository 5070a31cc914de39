#include "content/boot_scene.h"

#include <cmath>
#include <cstdint>
#include <future>
#include <string>

#include <glm/glm.hpp>

#include "content/menu_widgets.h"
#include "content/scene_catalog.h"
#include "foundation/coroutine_extensions.h"
#include "foundation/debug_extensions.h"
#include "foundation/hard_core_system_settings_controller.h"
#include "foundation/main_thread_dispatcher.h"
#include "frontend/scene_loader.h"
#include "mission/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/synth.h"
#include "platform/engine/engine.h"
#include "platform/engine/settings.h"
#include "platform/render/palette.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "progress/data_container.h"
#include "progress/database_manager.h"
#include "world/rotating_ui.h"

namespace trailhead::content {
namespace {

using render::Palette;
using render::Rgb;

constexpr glm::vec2 Centre{0.5f, 0.5f};

void Place(engine::GameObject& object, glm::vec2 size, glm::vec2 offset) {
  object.GetComponent<ui::RectTransform>()->Place(Centre, size, offset);
}

ui::Text& Label(const std::string& name, engine::GameObject& parent, const std::string& text,
                float fontSize, glm::vec4 color, glm::vec2 size, glm::vec2 offset) {
  ui::Text& label = ui::UiFactory::CreateText(name, parent, text, fontSize);
  Place(label.gameObject(), size, offset);
  label.color = color;
  label.fontStyle = ui::FontStyle::Bold;
  label.wrap = false;
  label.bestFit = true;
  label.minFontSize = 24.0f;
  return label;
}

ui::Image& Bar(const std::string& name, engine::GameObject& parent, glm::vec2 size,
               glm::vec2 offset, std::uint32_t color) {
  ui::Image& image = ui::UiFactory::CreateImage(name, parent, size, Rgb(color));
  Place(image.gameObject(), size, offset);
  image.raycastTarget = false;
  return image;
}

// A ring of dots fading off behind the brightest, turning clockwise a step each frame.
void AddSpinner(engine::GameObject& panel) {
  const ui::RoundedSprite disc = ui::MakeRoundedRectSprite(64);
  engine::GameObject& spinner = ui::UiFactory::CreateObject("Spinner", panel);
  Place(spinner, {110.0f, 110.0f}, {0.0f, -55.0f});
  constexpr int Dots = 8;
  constexpr float Radius = 42.0f;
  for (int i = 0; i < Dots; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / Dots;
    const float alpha = 1.0f - 0.8f * static_cast<float>(i) / Dots;
    ui::Image& dot = widgets::Disc("Dot", spinner, disc, Centre, 20.0f,
                                   {-Radius * std::sin(angle), Radius * std::cos(angle)},
                                   Rgb(Palette::PrimaryButton, alpha));
    dot.raycastTarget = false;
  }
  spinner.AddComponent<world::RotatingUI>().rotationSpeed = -4.0f;
}

// The loading screen that leads from the first scene to the menu, in the look of the
// gameplay scene's own loading screen, so that the two read as one screen.
void AddLoadingScreen(float waitSeconds) {
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("BootCanvas");
  ui::Image& background = ui::UiFactory::CreatePanel("LoadingPanel", canvas.gameObject());
  background.color = Rgb(Palette::UiPanel);
  engine::GameObject& panel = background.gameObject();

  Label("Title", panel, "<color=#F29E1F>TRAIL</color>HEAD", 150.0f, Rgb(0xFFFFFF),
        {1400.0f, 190.0f}, {0.0f, 150.0f});
  Label("Subtitle", panel, "Off-road missions", 44.0f, Rgb(0xC9D3DC), {1000.0f, 60.0f},
        {0.0f, 30.0f})
      .fontStyle = ui::FontStyle::Normal;

  const glm::vec2 barSize{900.0f, 36.0f};
  const glm::vec2 barAt{0.0f, -150.0f};
  Bar("LoadingBarTrack", panel, barSize, barAt, Palette::SecondaryButton);
  ui::Image& bar = Bar("LoadingBar", panel, barSize, barAt, Palette::PrimaryButton);
  bar.fillMethod = ui::FillMethod::Horizontal;
  bar.fillOrigin = ui::FillOrigin::Left;
  bar.fillAmount = 0.0f;
  ui::Text& value = Label("LoadingValueText", panel, "LOADING...     0%", 40.0f, Rgb(0xFFFFFF),
                          {barSize.x, 60.0f}, {0.0f, barAt.y - 70.0f});
  AddSpinner(panel);

  auto& loader = panel.AddComponent<frontend::SceneLoader>();
  loader.sceneName_s = "MainMenu";
  loader.loadingBar_I = &bar;
  loader.loadingValue_T = &value;
  loader.executeInStart = true;
  loader.autoLoadNextSceneOnComplete = true;
  loader.waitTimeToLoad = waitSeconds;
}

// The app-wide sound manager: music on one source, every effect on the other. Clips are
// synthesized here; the music, the longest to render, on a worker meanwhile.
void AddSoundManager() {
  using audio::Synth;
  auto music = std::async(std::launch::async, [] { return Synth::Render("menuMusic"); });
  engine::GameObject& object = engine::GameObject::Create("SoundManager");
  auto& manager = object.AddComponent<mission::SoundManager>();
  manager.buttonClickClip = Synth::Render("buttonClickClip");
  manager.coinPickClip = Synth::Render("coinPickClip");
  manager.purchaseClip = Synth::Render("purchaseClip");
  manager.levelCompleteClip = Synth::Render("levelCompleteClip");
  manager.coinsCounting = Synth::Render("coinsCounting");
  manager.bipClip = Synth::Render("bipClip");
  manager.beepClip = Synth::Render("beepClip");
  manager.hitClip = Synth::Render("hitClip");
  manager.waterSplash = Synth::Render("waterSplash");
  manager.chekpoint = Synth::Render("chekpoint");

  engine::GameObject& effects = engine::GameObject::Create("Sounds", &object);
  auto& sounds = effects.AddComponent<audio::AudioSource>();
  sounds.SetPlayOnAwake(false);
  manager.soundsAudioSource = &sounds;

  engine::GameObject& background = engine::GameObject::Create("Music", &object);
  auto& bg = background.AddComponent<audio::AudioSource>();
  bg.SetClip(music.get());
  bg.SetLoop(true);
  bg.SetVolume(0.45f);
  manager.bgAudioSource = &bg;
}

template <class T>
T& LongLived(const char* name) {
  engine::GameObject& object = engine::GameObject::Create(name);
  T& component = object.AddComponent<T>();
  component.dontDestroyOnLoad = true;
  return component;
}

}  // namespace

void BuildBootScene(engine::Scene& /*scene*/, const BootChoices& choices) {
  const engine::Settings& settings = engine::Engine::Current()->settings();

  // The device classification runs first, so its frame-rate cap holds from the first frame.
  LongLived<foundation::HardCoreSystemSettingsController>("DeviceSettings");
  AddSoundManager();
  LongLived<foundation::MainThreadDispatcher>("MainThreadDispatcher");
  LongLived<foundation::CoroutineExtensions>("CoroutineExtensions");
  auto& gate = LongLived<foundation::DebugExtensions>("DebugExtensions");
  gate.onlyDebugInEditorMode = settings.GetBool("/logging/onlyDebugInEditorMode", true);
  gate.debugEnabled = settings.GetBool("/logging/debugEnabled", true);

  engine::GameObject& database = engine::GameObject::Create("DatabaseManager");
  auto& manager = database.AddComponent<progress::DatabaseManager>();
  manager.moreGamesURL = settings.GetString("/links/moreGames");
  manager.privacyPolicyURL = settings.GetString("/links/privacyPolicy");

  LongLived<progress::Data_Container>("Data_Container");

  if (!choices.skipHandOver) AddLoadingScreen(choices.handOverDelay);
}

}  // namespace trailhead::content
