/*
 * Supplies the sky, fog and ambient values for each environment, and finds the look in force in
 * the running engine. An enabled RenderSettings component decides; without an engine or such a
 * component the jungle look stands in.
 */
#include "platform/render/render_settings.h"

#include "platform/engine/engine.h"
#include "platform/render/palette.h"

namespace trailhead::render {

Atmosphere Atmosphere::ForEnvironment(Environment environment) {
  // Starts from the struct's defaults, so a case sets only what differs: the jungle keeps the
  // default sun colour and its 2.2 degree disc.
  Atmosphere look;
  switch (environment) {
    case Environment::Jungle:
      look.skyTop = Rgb(Palette::JungleSkyTop);
      look.skyBottom = Rgb(Palette::JungleSkyBottom);
      look.fogDensity = 0.0065f;
      look.ambient = {0.42f, 0.48f, 0.46f, 1.0f};
      break;
    case Environment::Desert:
      look.skyTop = Rgb(Palette::DesertSkyTop);
      look.skyBottom = Rgb(Palette::DesertSkyBottom);
      look.fogDensity = 0.0045f;
      look.ambient = {0.52f, 0.46f, 0.40f, 1.0f};
      // A hot white sun, larger than the others.
      look.sunColor = {1.0f, 0.98f, 0.90f, 1.0f};
      look.sunSizeDeg = 2.8f;
      break;
    case Environment::Snow:
      look.skyTop = Rgb(Palette::SnowSkyTop);
      look.skyBottom = Rgb(Palette::SnowSkyBottom);
      look.fogDensity = 0.008f;
      look.ambient = {0.50f, 0.54f, 0.60f, 1.0f};
      // A pale winter sun.
      look.sunColor = {1.0f, 0.97f, 0.92f, 1.0f};
      look.sunSizeDeg = 1.8f;
      break;
  }
  // Set after the switch so that each look fades distant ground into its own horizon colour, with
  // no visible edge where they meet.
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
