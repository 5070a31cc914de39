#include "platform/sdk/stand_in_ad_sdks.h"

#include "platform/sdk/banner_layer.h"
#include "platform/sdk/stand_in_consent.h"
#include "platform/sdk/stand_in_max_sdk.h"
#include "platform/sdk/stand_in_mobile_ads.h"
#include "platform/sdk/stand_in_settings.h"
#include "platform/sdk/test_ad_screen.h"

namespace trailhead::sdk {

std::unique_ptr<StandInAdSdks> StandInAdSdks::Create(engine::Engine& engine, std::string* error) {
  const std::optional<StandInSettings> settings =
      StandInSettings::Parse(engine.settings().GetJson("/sdk"), error);
  if (!settings) return nullptr;
  std::unique_ptr<StandInAdSdks> sdks(new StandInAdSdks());
  sdks->engine_ = &engine;
  sdks->banners_ = std::make_unique<BannerLayer>(engine);
  sdks->screen_ = std::make_unique<TestAdScreen>(engine);
  sdks->mobileAds_ =
      std::make_unique<StandInMobileAds>(engine, *settings, *sdks->screen_, *sdks->banners_);
  sdks->max_ = std::make_unique<StandInMaxSdk>(engine, *settings, *sdks->screen_, *sdks->banners_);
  sdks->consent_ = std::make_unique<StandInConsent>(engine, *settings);
  // The networks sync their banners before the layer lays them out, and the screen's
  // countdown runs after the event system has delivered the frame's clicks.
  engine.AddSystem(sdks->mobileAds_.get());
  engine.AddSystem(sdks->max_.get());
  engine.AddSystem(sdks->consent_.get());
  engine.AddSystem(sdks->banners_.get());
  engine.AddSystem(sdks->screen_.get());
  return sdks;
}

StandInAdSdks::~StandInAdSdks() {
  // Normally the engine has gone first; one still running must stop calling these.
  if (engine_ != nullptr && engine::Engine::Current() == engine_) {
    for (engine::FrameSystem* system : std::initializer_list<engine::FrameSystem*>{
             mobileAds_.get(), max_.get(), consent_.get(), banners_.get(), screen_.get()})
      engine_->RemoveSystem(system);
  }
}

}  // namespace trailhead::sdk
