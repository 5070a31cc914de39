#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/boot/game.h"
#include "platform/engine/log.h"
#include "platform/render/palette.h"
#include "platform/render/png_writer.h"
#include "tests/render/offscreen.h"
#include "tests/support/gl_gate.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace trailhead::render {
namespace {

using render::testing::PixelAt;

// The middle value of each channel over a block, so that a rain streak crossing it does not
// decide the colour.
glm::ivec3 MedianColor(const Image& image, int x0, int y0, int size) {
  std::array<std::vector<int>, 3> channels;
  for (int y = y0; y < y0 + size; ++y) {
    for (int x = x0; x < x0 + size; ++x) {
      const glm::ivec4 p = PixelAt(image, x, y);
      for (int c = 0; c < 3; ++c) channels[c].push_back(p[c]);
    }
  }
  glm::ivec3 median;
  for (int c = 0; c < 3; ++c) {
    std::nth_element(channels[c].begin(), channels[c].begin() + channels[c].size() / 2,
                     channels[c].end());
    median[c] = channels[c][channels[c].size() / 2];
  }
  return median;
}

// Pixels of a block (x, y, width, height) within `tolerance` of a colour on every channel.
int CountNear(const Image& image, const glm::ivec4& block, const glm::ivec3& color, int tolerance) {
  int count = 0;
  for (int y = block.y; y < block.y + block.w; ++y) {
    for (int x = block.x; x < block.x + block.z; ++x) {
      const glm::ivec3 p{PixelAt(image, x, y)};
      if (glm::all(glm::lessThanEqual(glm::abs(p - color), glm::ivec3(tolerance)))) ++count;
    }
  }
  return count;
}

glm::ivec3 Bytes(std::uint32_t hex) { return glm::ivec3(glm::vec3(Rgb(hex)) * 255.0f + 0.5f); }

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

app::Options ShowcaseOptions(const trailhead::testing::TempDir& dir, const std::string& shot) {
  app::Options options;
  options.dataDir = (dir.path() / "data").string();
  options.contentDir = TRAILHEAD_SOURCE_CONTENT_DIR;
  options.startScene = "Showcase";
  options.fixedDt = 1.0 / 60.0;
  options.frames = 30;
  options.screenshot = shot;
  return options;
}

class ShowcaseScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(ShowcaseScreenshot, ShowsSkyTerrainAndMinimap) {
  render::testing::UseOffscreenDriver();
  ScopedEnv gles("TRAILHEAD_GLES", GetParam() ? "1" : "0");
  trailhead::testing::TempDir dir;
  const std::string shot = (dir.path() / "showcase.png").string();
  {
    app::Game game(ShowcaseOptions(dir, shot));
    int exitCode = 0;
    ASSERT_TRUE(game.Boot(&exitCode)) << exitCode;
    if (game.options().headless)
      TRAILHEAD_SKIP_WITHOUT_GL() << "no offscreen GL context on this machine";
    EXPECT_EQ(game.Run(), 0);
  }
  Image image;
  ASSERT_TRUE(ReadImage(shot, &image)) << "no screenshot at " << shot;
  ASSERT_EQ(image.width, 1280);  // the default window size
  ASSERT_EQ(image.height, 720);

  // Near the top: the sky, between the jungle gradient's two ends.
  const glm::ivec3 sky = MedianColor(image, 300, 12, 16);
  const glm::ivec3 top = Bytes(Palette::JungleSkyTop);
  const glm::ivec3 bottom = Bytes(Palette::JungleSkyBottom);
  for (int c = 0; c < 3; ++c) {
    EXPECT_GE(sky[c], std::min(top[c], bottom[c]) - 6) << "sky channel " << c;
    EXPECT_LE(sky[c], std::max(top[c], bottom[c]) + 6) << "sky channel " << c;
  }
  EXPECT_GT(sky.b, sky.r);

  // Left (below the panel) and right of the road: lit jungle ground, green above all.
  for (const glm::ivec2 at : {glm::ivec2(100, 600), glm::ivec2(1050, 560)}) {
    const glm::ivec3 ground = MedianColor(image, at.x, at.y, 20);
    EXPECT_GT(ground.g, ground.r + 30) << at.x << "," << at.y;
    EXPECT_GT(ground.g, ground.b + 30) << at.x << "," << at.y;
  }

  // The minimap corner shows the top-down render texture: mostly terrain green, not the
  // panel's dark frame.
  const glm::ivec3 map = MedianColor(image, 1100, 60, 40);
  EXPECT_GT(map.g, 90);
  EXPECT_GT(map.g, map.r);

  // The panel's title: white bold text and a rich-text run in coin gold over the dark panel.
  EXPECT_GT(CountNear(image, {190, 45, 170, 40}, {255, 255, 255}, 40), 150);
  EXPECT_GT(CountNear(image, {50, 45, 80, 40}, Bytes(Palette::CoinGold), 40), 80);
  EXPECT_GT(CountNear(image, {190, 45, 170, 40}, Bytes(Palette::UiPanel), 60), 500);
  // The primary button.
  EXPECT_GT(CountNear(image, {55, 425, 30, 30}, Bytes(Palette::PrimaryButton), 30), 600);
}

INSTANTIATE_TEST_SUITE_P(Contexts, ShowcaseScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& which) {
                           return which.param ? std::string("Gles") : std::string("Core");
                         });

TEST(Screenshot, HeadlessRunWritesNothingAndSaysSo) {
  trailhead::testing::TempDir dir;
  const std::string shot = (dir.path() / "none.png").string();
  app::Options options = ShowcaseOptions(dir, shot);
  options.headless = true;
  options.frames = 3;
  engine::LogCapture log;
  {
    app::Game game(options);
    int exitCode = 0;
    ASSERT_TRUE(game.Boot(&exitCode));
    EXPECT_EQ(game.Run(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(shot));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no screenshot was written"), 1);
}

TEST(Screenshot, WithoutADisplayTheGameSaysSoOnceAndRunsHeadless) {
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  trailhead::testing::TempDir dir;
  const auto result = trailhead::testing::RunProcess(
      {trailhead::testing::GameExecutable(), "--data-dir", dir.str(), "--start-scene", "Showcase",
       "--frames", "3", "--fixed-dt", "0.02"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_NE(result.err.find("a window needs a display"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace trailhead::render
