#include "frontend/scene_loader.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

namespace trailhead::frontend {

void SceneLoader::LoadScene() { StartCoroutine(LoadRoutine(engine::LoadSceneMode::Single, false)); }

void SceneLoader::LoadScene(const std::string& sceneName) {
  sceneName_s = sceneName;
  LoadScene();
}

void SceneLoader::LoadScene(const std::string& sceneName, engine::LoadSceneMode loadSceneMode) {
  sceneName_s = sceneName;
  StartCoroutine(LoadRoutine(loadSceneMode, true));
}

void SceneLoader::TapToContinue() { autoLoadNextSceneOnComplete = true; }

void SceneLoader::OnEnable() { sceneLoaderEnabledTime = 0.0f; }

void SceneLoader::Start() {
  if (executeInStart) LoadScene();
}

void SceneLoader::Update() { sceneLoaderEnabledTime += engine::Time::deltaTime(); }

// A wait of nothing is over before it starts.
float SceneLoader::ShownFraction() const {
  return waitTimeToLoad > 0.0f ? sceneLoaderEnabledTime / waitTimeToLoad : 1.0f;
}

void SceneLoader::ShowProgress(const char* label) {
  if (sceneLoaderEnabledTime > waitTimeToLoad) {
    // Clamped without touching the text, which so keeps the last percentage it showed.
    sceneLoaderEnabledTime = waitTimeToLoad;
  } else if (loadingValue_T) {
    const int percent = static_cast<int>(ShownFraction() * 100.0f);
    loadingValue_T->text = std::string(label) + std::to_string(percent) + "%";
  }
  if (loadingBar_I) loadingBar_I->fillAmount = ShownFraction();
}

engine::Routine SceneLoader::LoadRoutine(engine::LoadSceneMode mode, bool hideWhenDone) {
  co_await engine::NextFrame{};
  // The name is read only now, so a caller may still set it after showing the panel.
  auto operation = engine::Engine::Current()->LoadSceneAsync(sceneName_s, mode);
  if (operation == nullptr) co_return;  // the engine has logged the unknown name
  operation->allowSceneActivation = false;
  const char* label = hideWhenDone ? "LOADING Assets...     " : "LOADING...     ";
  while (!operation->isDone) {
    ShowProgress(label);
    if (operation->progress >= 0.9f && autoLoadNextSceneOnComplete &&
        sceneLoaderEnabledTime >= waitTimeToLoad)
      operation->allowSceneActivation = true;
    co_await engine::NextFrame{};
  }
  if (hideWhenDone) gameObject().SetActive(false);
}

}  // namespace trailhead::frontend
