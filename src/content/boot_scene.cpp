#include "content/boot_scene.h"

#include <memory>
#include <string>

#include "ads/set_user_access_value_for_ad_networkds.h"
#include "ads/show_ads_controller.h"
#include "content/ad_setup.h"
#include "content/boot_consent_panel.h"
#include "content/menu_widgets.h"
#include "content/scene_catalog.h"
#include "engagement/daily_retention_caller.h"
#include "engagement/game_analytics_controller.h"
#include "engagement/notification_instance.h"
#include "engagement/notification_manager.h"
#include "foundation/coroutine_extensions.h"
#include "foundation/debug_extensions.h"
#include "foundation/hard_core_system_settings_controller.h"
#include "foundation/main_thread_dispatcher.h"
#include "frontend/rewarded_ads.h"
#include "frontend/scene_loader.h"
#include "mission/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_bank.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/sdk/game_notifications_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/ui_factory.h"
#include "progress/data_container.h"
#include "progress/database_manager.h"

namespace trailhead::content {
namespace {

// The loading screen that leads from the first scene to the menu: the same screen as the
// menu's and the gameplay scene's own, so that they read as one. It waits for the consent
// step, which starts it once the player has answered (at once after an earlier answer).
void AddLoadingScreen(float waitSeconds) {
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("BootCanvas");
  const widgets::Sprites sprites;
  frontend::SceneLoader& loader = widgets::LoadingScreen(canvas.gameObject(), sprites.disc);
  loader.sceneName_s = "MainMenu";
  loader.waitTimeToLoad = waitSeconds;
  loader.executeInStart = false;
  loader.gameObject().SetActive(true);

  engine::GameObject& object = engine::GameObject::Create("SetUserAccessValueForAdNetworkds");
  auto& consent = object.AddComponent<ads::SetUserAccessValueForAdNetworkds>();
  consent.sceneLoader = &loader;
  BuildConsentPanel(sprites, consent);
}

// The stores reach the ad facade, which sits above them, through this request.
bool ShowRewardedAd(bool doForceAdmobAd) {
  ads::ShowAdsController* facade = ads::ShowAdsController::Instance();
  return facade != nullptr && facade->ShowRewardedAd(doForceAdmobAd);
}

// The music, the longest clip to render, renders on a worker while the effects render on
// the main thread. The clip comes back to the main thread under the sound manager's object
// and goes to the source the returned slot names by then, starting as it would on waking.
std::shared_ptr<engine::Ref<audio::AudioSource>> RenderMusic(engine::GameObject& owner,
                                                             const audio::SoundBank& bank) {
  auto source = std::make_shared<engine::Ref<audio::AudioSource>>();
  engine::Engine::Current()->workers().Run(
      [bank] { return bank.Load("menuMusic"); }, engine::Ref<engine::Object>(owner),
      [source](std::shared_ptr<const audio::AudioClip> clip) {
        audio::AudioSource* music = source->get();
        if (music == nullptr) return;
        music->SetClip(std::move(clip));
        if (music->playOnAwake() && music->isActiveAndEnabled()) music->Play();
      });
  return source;
}

// The app-wide sound manager: music on one source, every effect on the other. Clips come
// from the sound bank: synthesized, cached from an earlier run, or silent where nobody hears.
void AddSoundManager() {
  const audio::SoundBank bank = audio::SoundBank::ForCurrentEngine();
  const auto load = [&bank](const char* name) { return bank.Load(name); };
  engine::GameObject& object = engine::GameObject::Create("SoundManager");
  const auto music = RenderMusic(object, bank);
  auto& manager = object.AddComponent<mission::SoundManager>();
  manager.buttonClickClip = load("buttonClickClip");
  manager.coinPickClip = load("coinPickClip");
  manager.purchaseClip = load("purchaseClip");
  manager.levelCompleteClip = load("levelCompleteClip");
  manager.coinsCounting = load("coinsCounting");
  manager.bipClip = load("bipClip");
  manager.beepClip = load("beepClip");
  manager.hitClip = load("hitClip");
  manager.waterSplash = load("waterSplash");
  manager.chekpoint = load("chekpoint");

  engine::GameObject& effects = engine::GameObject::Create("Sounds", &object);
  auto& sounds = effects.AddComponent<audio::AudioSource>();
  sounds.SetPlayOnAwake(false);
  manager.soundsAudioSource = &sounds;

  engine::GameObject& background = engine::GameObject::Create("Music", &object);
  auto& bg = background.AddComponent<audio::AudioSource>();
  *music = bg;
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

// The notifications package and the app's manager over it, then what waits for the manager:
// the retention reminders and the daily-reward notification, which lives with the manager so
// that it outlasts the first scene until it has been sent.
void AddNotifications(const engine::Settings& settings) {
  engine::GameObject& object = engine::GameObject::Create("NotificationManager");
  object.AddComponent<sdk::GameNotificationsManager>();
  object.AddComponent<engagement::NotificationManager>();
  engine::GameObject::Create("DailyRetentionCaller")
      .AddComponent<engagement::DailyRetentionCaller>();

  // The calendar opens a new claim every calendar day, so the same morning time fits every day.
  engine::GameObject& reward = engine::GameObject::Create("DailyRewardNotification", &object);
  auto& note = reward.AddComponent<engagement::NotificationInstance>();
  note.uniqueId = 10;
  const int hour = settings.GetInt("/notifications/dailyReward/hour", 9);
  const int minute = settings.GetInt("/notifications/dailyReward/minute", 0);
  const int second = settings.GetInt("/notifications/dailyReward/second", 0);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    engine::Log::Warning(
        "settings: /notifications/dailyReward is not a time of day; using 09:00:00");
    note.timeInHoursAndMinutesAndSeconds = {9.0f, 0.0f, 0.0f};
  } else {
    note.timeInHoursAndMinutesAndSeconds = {static_cast<float>(hour), static_cast<float>(minute),
                                            static_cast<float>(second)};
  }
  note.timeToTriggerType = engagement::TimeToTriggerType::FixTime;
  note.notificationChannel_Type = engagement::NotificationChannel_type::DailyRewardChannel;
  note.doRepeat = true;
  note.notificationTitle = "Your daily reward is waiting";
  note.notificationSubtitleText = "A new day, a new prize: come back and claim today's coins!";
}

}  // namespace

void BuildBootScene(engine::Scene& /*scene*/, const BootChoices& choices) {
  engine::Engine& engine = *engine::Engine::Current();
  const engine::Settings& settings = engine.settings();
  // One safe area for every screen, from the settings.
  ui::ApplySafeAreaSettings(settings, engine.display());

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
  LongLived<engagement::GameAnalyticsController>("GameAnalytics");
  AddNotifications(settings);
  AddAds(settings);
  frontend::RewardedAds::Register(&ShowRewardedAd);

  if (!choices.skipHandOver) AddLoadingScreen(choices.handOverDelay);
}

}  // namespace trailhead::content
