/*
 * Checks how a device's graphics memory picks a band, and how the band picks the stored quality
 * defaults, the frame cap and the render size. Launch sets the display figures, wakes a controller
 * and runs one frame; the tests then read the outcome from the preferences, the engine's time and
 * quality settings and the display's requested size. Store and engine last for a whole test, so a
 * test that launches twice destroys the "Device" object in between.
 */
#include <gtest/gtest.h>

#include "foundation/hard_core_system_settings_controller.h"
#include "foundation/player_prefs_handler_extensions.h"
#include "platform/engine/display.h"
#include "platform/engine/time.h"
#include "tests/foundation/foundation_fixture.h"

namespace trailhead::testing {
namespace {
using foundation::HardCoreSystemSettingsController;
using foundation::RamType;
using store::PlayerPrefs;

class DeviceSettingsTest : public StoreEngineTest {
 protected:
  // Boots the controller as the first scene does, on a device of this memory and display.
  void Launch(int ramMB, engine::Resolution native, bool run = true) {
    engine.display().graphicsMemoryMB = ramMB;
    engine.display().native = native;
    engine.display().window = native;
    engine::GameObject& object = engine.CreateObject("Device");
    // Inactive while the component is added, so that doRunOnStart is set before the controller
    // wakes.
    object.SetActive(false);
    object.AddComponent<HardCoreSystemSettingsController>().doRunOnStart = run;
    object.SetActive(true);
    Frames(1);
  }
};

// Neighbouring rows sit on the two sides of each band edge: 2100 MB is still in the 2 GB band,
// 2101 in the 3 GB one. The figure is read from "MobileRam", so no controller has to run.
TEST_F(DeviceSettingsTest, MemoryBandBoundaries) {
  const std::pair<int, RamType> cases[] = {
      {512, RamType::_2GB},  {2100, RamType::_2GB}, {2101, RamType::_3GB},  {3149, RamType::_3GB},
      {3150, RamType::_4GB}, {4149, RamType::_4GB}, {4150, RamType::_6GB},  {6199, RamType::_6GB},
      {6200, RamType::_8GB}, {8399, RamType::_8GB}, {8400, RamType::_12GB}, {24000, RamType::_12GB},
  };
  for (const auto& [ram, band] : cases) {
    PlayerPrefs::SetInt("MobileRam", ram);
    EXPECT_EQ(HardCoreSystemSettingsController::GetCurrentRamType(), band) << ram;
  }
}

TEST_F(DeviceSettingsTest, FirstLaunchStoresTheBandDefaultsFrameCapAndResolution) {
  struct Case {
    int ram;
    engine::Resolution native;
    int post, quality, script, fps;
    engine::Resolution render;  // 0 × 0: unchanged
  };
  // Bands that resize keep the aspect ratio: at a height of 756, 2400 × 1080 becomes 2400 × 756 /
  // 1080 = 1680 wide, and 1920 × 1080 becomes 1344 wide.
  const Case cases[] = {
      {2048, {2400, 1080}, 0, 0, 0, 30, {1680, 756}},
      {3000, {2400, 1080}, 1, 1, 0, 30, {1600, 720}},
      {2048, {1920, 1080}, 0, 0, 0, 30, {1344, 756}},
      {4000, {1920, 1080}, 2, 1, 0, 30, {1280, 720}},
      {6000, {1920, 1080}, 3, 2, 1, 60, {0, 0}},
      {8000, {1920, 1080}, 3, 2, 2, 60, {0, 0}},
      {12000, {1920, 1080}, 3, 3, 3, 60, {0, 0}},
  };
  for (const Case& c : cases) {
    // Values stored by the previous case would otherwise win over this band's defaults.
    store->DeleteAll();
    engine.display().requestedRender = {0, 0};
    Launch(c.ram, c.native);
    SCOPED_TRACE(c.ram);
    EXPECT_EQ(PlayerPrefs::GetInt("MobileRam"), c.ram);
    EXPECT_EQ(PlayerPrefs::GetInt("PostProcessingSettings"), c.post);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentQualitySettings"), c.quality);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentScriptQualitySettings"), c.script);
    EXPECT_EQ(engine::Time::targetFrameRate(), c.fps);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.quality);
    EXPECT_EQ(engine.display().requestedRender.width, c.render.width);
    EXPECT_EQ(engine.display().requestedRender.height, c.render.height);
    // Only the bands that resize read, and so record, the native size.
    EXPECT_EQ(PlayerPrefs::GetInt("width"), c.render.width > 0 ? c.native.width : 0);
    // The destroy lands within the next frame, so the old controller is gone before the next case
    // launches its own.
    engine.Destroy(*engine::GameObject::Find("Device"));
    Frames(1);
  }
}

// Level 3 is kept and applied where the 2 GB band would give 0, while the cap of 30 and the height
// of 756 still come from the band.
TEST_F(DeviceSettingsTest, StoredValuesWinOverBandDefaultsButTheCapStillApplies) {
  PlayerPrefs::SetInt("CurrentQualitySettings", 3);
  Launch(2048, {2400, 1080});
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentQualitySettings"), 3);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
  EXPECT_EQ(engine::Time::targetFrameRate(), 30);
  EXPECT_EQ(engine.display().requestedRender.height, 756);
}

TEST_F(DeviceSettingsTest, LaterLaunchesKeepTheFirstNativeResolutionAndMemoryFigure) {
  Launch(2048, {2400, 1080});
  engine.Destroy(*engine::GameObject::Find("Device"));
  Frames(1);
  // The display now reports the reduced size and the driver another figure: both stay.
  Launch(9000, {1680, 756});
  EXPECT_EQ(PlayerPrefs::GetInt("MobileRam"), 2048);
  EXPECT_EQ(PlayerPrefs::GetInt("width"), 2400);
  EXPECT_EQ(engine.display().requestedRender.width, 1680);
  EXPECT_EQ(engine.display().requestedRender.height, 756);
}

TEST_F(DeviceSettingsTest, DoRunOnStartFalseStoresAndChangesNothing) {
  // A known value to compare with afterwards: a 2048 MB device that ran its settings would be
  // capped at 30.
  engine::Time::SetTargetFrameRate(-1);
  Launch(2048, {2400, 1080}, false);
  EXPECT_TRUE(store->Entries().empty());
  EXPECT_EQ(engine::Time::targetFrameRate(), -1);
  EXPECT_EQ(engine.display().requestedRender.width, 0);
  EXPECT_NE(HardCoreSystemSettingsController::Instance(), nullptr);
}

// What the device settings chose is what other screens start from: the stored level once it
// is there, else the band's default for the device's memory.
TEST_F(DeviceSettingsTest, TheDeviceQualityIsTheStoredLevelElseTheBandDefault) {
  struct Case {
    int ram;
    int stored;  // -1: absent
    int level;
  };
  // The last two rows set the store against the band: 2048 MB with 3 stored gives 3, and 12000 MB
  // with 0 stored gives 0, so a stored 0 counts as a choice and not as absent.
  const Case cases[] = {{2048, -1, 0},  {4000, -1, 1}, {6000, -1, 2},
                        {12000, -1, 3}, {2048, 3, 3},  {12000, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ram << " MB, stored " << c.stored);
    store->DeleteAll();
    engine.display().graphicsMemoryMB = c.ram;
    if (c.stored >= 0) PlayerPrefs::SetInt("CurrentQualitySettings", c.stored);
    EXPECT_EQ(HardCoreSystemSettingsController::DeviceQualityLevel(), c.level);
  }
}

TEST_F(DeviceSettingsTest, StoredBoolsReadAsNotZero) {
  using foundation::PlayerPrefsHandlerExtensions;
  EXPECT_FALSE(PlayerPrefsHandlerExtensions::GetBool("Flag"));
  PlayerPrefsHandlerExtensions::SetBool("Flag", true);
  EXPECT_EQ(PlayerPrefs::GetInt("Flag"), 1);
  PlayerPrefs::SetInt("Flag", 7);
  EXPECT_TRUE(PlayerPrefsHandlerExtensions::GetBool("Flag"));
  PlayerPrefsHandlerExtensions::SetBool("Flag", false);
  EXPECT_EQ(PlayerPrefs::GetInt("Flag"), 0);
}

}  // namespace
}  // namespace trailhead::testing
