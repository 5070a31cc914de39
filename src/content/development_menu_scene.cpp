#include "content/development_menu_scene.h"

#include "mission/sound_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::content {
namespace {

void Click() {
  if (mission::SoundManager* sounds = mission::SoundManager::instance.get())
    sounds->PlayOneShotClip(sounds->buttonClickClip);
}

void Place(engine::GameObject& object, glm::vec2 position) {
  object.GetComponent<ui::RectTransform>()->anchoredPosition = position;
}

void AddSceneButton(engine::GameObject& parent, const char* name, const char* label,
                    const char* scene, ui::ButtonStyle style, glm::vec2 position) {
  ui::Button& button =
      ui::UiFactory::CreateButton(name, parent, label, style, glm::vec2(560.0f, 140.0f));
  Place(button.gameObject(), position);
  const std::string target = scene;
  button.onClick.AddListener([target] {
    Click();
    engine::Engine::Current()->LoadScene(target);
  });
}

}  // namespace

void BuildDevelopmentMenuScene(engine::Scene& /*scene*/) {
  engine::GameObject& atmosphere = engine::GameObject::Create("Atmosphere");
  atmosphere.AddComponent<render::RenderSettings>(
      render::Atmosphere::ForEnvironment(render::Environment::Jungle));
  engine::GameObject& view = engine::GameObject::Create("Main Camera");
  view.tag = "MainCamera";
  view.AddComponent<render::Camera>();

  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("MainMenu");
  ui::Image& panel = ui::UiFactory::CreateImage("Panel", canvas.gameObject(), {900.0f, 820.0f},
                                                {0.063f, 0.094f, 0.125f, 0.85f});
  engine::GameObject& root = panel.gameObject();
  ui::Text& title =
      ui::UiFactory::CreateText("Title", root, "<color=#F29E1F>TRAIL</color>HEAD", 110.0f);
  Place(title.gameObject(), {0.0f, 300.0f});
  title.gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {820.0f, 140.0f};
  ui::Text& subtitle = ui::UiFactory::CreateText("Subtitle", root, "Off-road missions", 44.0f);
  Place(subtitle.gameObject(), {0.0f, 200.0f});
  subtitle.gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {820.0f, 60.0f};

  AddSceneButton(root, "Proving", "Proving Ground", "Proving", ui::ButtonStyle::Primary,
                 {0.0f, 50.0f});
  AddSceneButton(root, "Showcase", "Showcase", "Showcase", ui::ButtonStyle::Secondary,
                 {0.0f, -120.0f});
  ui::Button& quit = ui::UiFactory::CreateButton("Quit", root, "Quit", ui::ButtonStyle::Danger,
                                                 glm::vec2(560.0f, 140.0f));
  Place(quit.gameObject(), {0.0f, -290.0f});
  quit.onClick.AddListener([] {
    Click();
    engine::Application::Quit();
  });
}

}  // namespace trailhead::content
