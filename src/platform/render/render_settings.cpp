#include "platform/render/render_settings.h"

#include "platform/engine/engine.h"
#include "platform/render/palette.h"

namespace trailhead::render {

Atmosphere Atmosphere::ForEnvironment(Environment environment) {
  Atmosphere look;
  switch (environment) {
    case Environment::Jungle:
      look.skyTop = Rgb(Palette::JungleSkyTop);
      look.skyBottom = Rgb(Palette::JungleSkyBottom);
      look.fogDensity = 0.0065f;
      look.ambient = {0.42f, 0.48f, 0.46f, 1.0f};
      // Heavy rain clouds between the canopies.
      look.cloudCover = 0.62f;
      look.cloudColor = {0.93f, 0.95f, 0.95f, 1.0f};
      break;
    case Environment::Desert:
      look.skyTop = Rgb(Palette::DesertSkyTop);
      look.skyBottom = Rgb(Palette::DesertSkyBottom);
      look.fogDensity = 0.0045f;
      look.ambient = {0.52f, 0.46f, 0.40f, 1.0f};
      // A hot white sun and a few thin streaks.
      look.sunColor = {1.0f, 0.98f, 0.90f, 1.0f};
      look.sunSizeDeg = 2.8f;
      look.cloudCover = 0.22f;
      look.cloudColor = {1.0f, 0.96f, 0.88f, 1.0f};
      look.cloudScale = 1.4f;
      break;
    case Environment::Snow:
      look.skyTop = Rgb(Palette::SnowSkyTop);
      look.skyBottom = Rgb(Palette::SnowSkyBottom);
      look.fogDensity = 0.008f;
      look.ambient = {0.50f, 0.54f, 0.60f, 1.0f};
      // A pale winter sun behind a broken deck of snow clouds.
      look.sunColor = {1.0f, 0.97f, 0.92f, 1.0f};
      look.sunSizeDeg = 1.8f;
      look.cloudCover = 0.55f;
      look.cloudColor = {0.97f, 0.98f, 1.0f, 1.0f};
      break;
  }
  look.fogColor = look.skyBottom;
  return look;
}

Atmosphere RenderSettings::Current() {
  if (engine::Engine* engine = engine::Engine::Current()) {
    for (RenderSettings* settings : engine->FindObjectsOfType<RenderSettings>()) {
      if (settings->enabled()) return settings->atmosphere;
    }
  }
  return Atmosphere::ForEnvironment(Environment::Jungle);
}

}  // namespace trailhead::render
