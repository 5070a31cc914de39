/*
 * Tests the parser of the "sdk" settings without an engine: it accepts the project's own
 * settings.json, refuses bad values with an error that starts with the path of the key, and fills
 * in units from their network's defaults and switches.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/sdk/stand_in_settings.h"

namespace trailhead::testing {
namespace {

using sdk::StandInSettings;

TEST(StandInSettings, TheShippedSettingsAreSound) {
  // The directory is a macro that the build has to define. If the file can't be read the text is
  // empty, and the parse below throws, which fails the test.
  std::ifstream file(std::string(TRAILHEAD_SOURCE_CONTENT_DIR) + "/settings.json");
  std::stringstream text;
  text << file.rdbuf();
  const nlohmann::json settings = nlohmann::json::parse(text.str());
  // Checked first, because indexing a const JSON object with a missing key is undefined.
  ASSERT_TRUE(settings.contains("sdk"));
  std::string error;
  EXPECT_TRUE(StandInSettings::Parse(settings["sdk"].dump(), &error)) << error;
}

TEST(StandInSettings, UnsoundKnobsAreRefusedNamingTheKey) {
  struct Case {
    const char* json;
    const char* key;
  };
  // Paths start at /sdk although the text parsed is the inside of that object. Array items are
  // named by index from 0, so "gremlins", the second failure, ends in /failures/1.
  const Case cases[] = {
      {R"({"max":{"units":{"inter-1":{"fillRate":1.5}}}})", "/sdk/max/units/inter-1/fillRate"},
      {R"({"mobileAds":{"defaults":{"fillRate":-0.1}}})", "/sdk/mobileAds/defaults/fillRate"},
      {R"({"mobileAds":{"units":{"u":{"loadLatencySeconds":-1}}}})",
       "/sdk/mobileAds/units/u/loadLatencySeconds"},
      {R"({"max":{"initLatencySeconds":-2}})", "/sdk/max/initLatencySeconds"},
      {R"({"max":{"units":{"u":{"kind":"video"}}}})", "/sdk/max/units/u/kind"},
      {R"({"mobileAds":{"units":{"u":{"failures":["noFill","gremlins"]}}}})",
       "/sdk/mobileAds/units/u/failures/1"},
      {R"({"consent":{"region":"mars"}})", "/sdk/consent/region"},
      {R"({"mobileAds":{"offline":"yes"}})", "/sdk/mobileAds/offline"},
      {R"({"adverts":{}})", "/sdk/adverts"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(StandInSettings::Parse(c.json, &error)) << c.json;
    // Searching backwards from position 0 can match only at the start, so the error must begin
    // with the path.
    EXPECT_EQ(error.rfind(c.key, 0), 0u) << c.json << " gave: " << error;
  }
}

TEST(StandInSettings, UnitsInheritTheDefaultsAndTheNetworkSwitches) {
  std::string error;
  const auto settings = StandInSettings::Parse(
      R"({"seed":7,"max":{"noFill":true,"defaults":{"loadLatencySeconds":2},
          "units":{"r":{"kind":"rewarded","failures":["timeout"]}}}})",
      &error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(settings->seed, 7u);
  // The unit sets its own kind and failures. Its 2 s latency comes from the defaults, and noFill
  // from the switch on the whole network.
  const sdk::AdUnitSettings unit = settings->max.Unit("r");
  EXPECT_EQ(unit.kind, sdk::AdKind::Rewarded);
  EXPECT_DOUBLE_EQ(unit.loadLatencySeconds, 2.0);
  EXPECT_EQ(unit.failures, std::vector<sdk::LoadFailure>{sdk::LoadFailure::Timeout});
  EXPECT_TRUE(unit.noFill);
  // A unit that isn't listed still takes on its network's switch, and the switch of one network
  // doesn't reach the other.
  EXPECT_TRUE(settings->max.Unit("unlisted").noFill);
  EXPECT_FALSE(settings->mobileAds.Unit("unlisted").noFill);
}

}  // namespace
}  // namespace trailhead::testing
