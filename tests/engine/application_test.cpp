/*
 * Checks the static Application services and the layered settings. The Application tests change
 * fields of the fixture engine's appInfo, such as the URL opener, the reachability probe and the
 * force flags, and then read the effect through the static calls. The settings test writes JSON
 * files to a temporary directory, merges them and reads values back by JSON pointer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace trailhead::testing {
namespace {
using engine::Application;

using ApplicationServices = EngineTest;

TEST_F(ApplicationServices, OnlyWebAndStoreAddressesAreOpenable) {
  // Letter case in the scheme does not matter. A line break makes an address refused even when its
  // scheme is accepted, and so does having no scheme at all.
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/a?b=c", true},
      {"HTTP://example.org", true},
      {"market://details?id=com.x", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-help", false},
      {"", false},
      {"https://example.org/\nsecond", false},
  };
  for (const auto& [address, openable] : cases)
    EXPECT_EQ(Application::IsOpenableAddress(address), openable) << address;
}

TEST_F(ApplicationServices, RefusedAddressesAreLoggedAndHeadlessOnlyLogs) {
  engine::LogCapture capture;
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "refused"), 1);
  std::vector<std::string> opened;
  // The opener stands in for the platform's browser: it records the address, and its true becomes
  // the result of OpenURL.
  engine.appInfo().urlOpener = [&](const std::string& address) {
    opened.push_back(address);
    return true;
  };
  EXPECT_TRUE(Application::OpenURL("https://example.org"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org"});
  // With no opener and a headless run there is nothing to open with, so even an acceptable address
  // gives false.
  engine.appInfo().urlOpener = {};
  engine.appInfo().headless = true;
  EXPECT_FALSE(Application::OpenURL("https://example.org"));
}

TEST_F(ApplicationServices, ForcedReachabilityOverridesTheProbeAndOfflineWins) {
  engine.appInfo().reachability = [] { return engine::NetworkReachability::NotReachable; };
  engine.appInfo().forceOnline = true;
  EXPECT_EQ(Application::internetReachability(),
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // forceOnline is still set here, so the order of precedence is forceOffline, then forceOnline,
  // then the probe.
  engine.appInfo().forceOffline = true;
  EXPECT_EQ(Application::internetReachability(), engine::NetworkReachability::NotReachable);
}

TEST_F(ApplicationServices, QuitIsAskedForAndIdentityComesFromTheSettings) {
  engine.appInfo().identifier = "com.example.game";
  EXPECT_EQ(Application::identifier(), "com.example.game");
  EXPECT_FALSE(engine.quitRequested());
  // Quitting only raises a request on the engine; the test goes on running after it.
  Application::Quit();
  EXPECT_TRUE(engine.quitRequested());
}

TEST(Settings, OverlayMergesOverTheBase) {
  TempDir dir;
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before Load reads them.
  std::ofstream(dir.path() / "base.json") << R"({"a":{"b":1,"c":"x"},"d":true})";
  std::ofstream(dir.path() / "over.json") << R"({"a":{"b":2},"e":[1]})";
  std::ofstream(dir.path() / "bad.json") << R"({"a":)";
  engine::Settings settings;
  std::string error;
  ASSERT_TRUE(settings.Load(dir.path() / "base.json", dir.path() / "over.json", &error)) << error;
  // Objects merge member by member: b takes the overlay's 2 while its sibling c keeps the base's
  // "x".
  EXPECT_EQ(settings.GetInt("/a/b"), 2);
  EXPECT_EQ(settings.GetString("/a/c"), "x");
  EXPECT_TRUE(settings.GetBool("/d"));
  EXPECT_EQ(settings.GetInt("/missing", 7), 7);
  EXPECT_EQ(settings.GetString("/a/b", "fallback"), "fallback") << "a number is not a string";
  // A JSON pointer that is not empty starts with a slash, so this text addresses nothing and the
  // fallback is returned.
  EXPECT_EQ(settings.GetInt("not a pointer", 3), 3);
  // An int ends at 2147483647, so 9999999999 is too big, and the value of u is the largest
  // unsigned 64-bit number. A fraction within range is cut toward zero: -3.7 reads as -3.
  ASSERT_TRUE(settings.MergeText(
      R"({"huge":1e20,"big":9999999999,"neg":-3.7,"u":18446744073709551615})", "extra", &error))
      << error;
  EXPECT_EQ(settings.GetInt("/huge", 5), 5) << "out of range reads as the fallback";
  EXPECT_EQ(settings.GetInt("/big", 5), 5);
  EXPECT_EQ(settings.GetInt("/u", 5), 5);
  EXPECT_EQ(settings.GetInt("/neg", 5), -3);
  // A broken overlay fails the whole Load, and the error names the file at fault.
  EXPECT_FALSE(settings.Load(dir.path() / "base.json", dir.path() / "bad.json", &error));
  EXPECT_NE(error.find("bad.json"), std::string::npos);
}

}  // namespace
}  // namespace trailhead::testing
