/*
 * Renders small scenes into an offscreen window and compares the pixels read back, and the
 * renderer's statistics, with values worked out from the camera and colour math. The fixture
 * builds one scene with a camera, a marked box, a sun and render settings; each test changes what
 * it needs, calls Frame to run one engine frame, and then looks at the returned image. Statistics
 * describe the latest frame, so they are read before the next one is drawn. The scene tests run
 * once asking for a desktop context and once asking for GLES.
 */
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "tests/render/offscreen.h"
#include "tests/support/gl_gate.h"

namespace trailhead::render {
namespace {

using testing::OffscreenRenderer;
using testing::PixelAt;

// Draws plain rectangles in window pixels, optionally with a texture.
class Rectangles : public OverlaySource {
 public:
  // Position and size are in window pixels from the top left. A null texture gives the plain
  // colour, and the all-zero default clip means the rectangle is not cut; otherwise clip is x, y,
  // width, height.
  struct Rect {
    glm::vec2 at;
    glm::vec2 size;
    glm::vec4 color;
    std::shared_ptr<const UiTexture> texture;
    glm::vec4 clip{0.0f};
  };
  std::vector<Rect> rects;

  // The list may already hold geometry, so indices are offset by the current vertex count and each
  // command records where its six indices begin. In a list that starts empty, the second rectangle
  // has first = 4 and firstIndex = 6, and its triangles are 4, 5, 6 and 4, 6, 7. Each rectangle
  // gets a command of its own because texture and clip are set per command.
  void FillOverlay(UiDrawList& list, int, int) override {
    for (const Rect& r : rects) {
      const auto first = static_cast<std::uint32_t>(list.vertices.size());
      const auto firstIndex = static_cast<std::uint32_t>(list.indices.size());
      list.vertices.push_back({r.at, {0, 0}, r.color});
      list.vertices.push_back({r.at + glm::vec2(r.size.x, 0), {1, 0}, r.color});
      list.vertices.push_back({r.at + r.size, {1, 1}, r.color});
      list.vertices.push_back({r.at + glm::vec2(0, r.size.y), {0, 1}, r.color});
      list.indices.insert(list.indices.end(),
                          {first, first + 1, first + 2, first, first + 2, first + 3});
      list.commands.push_back({r.texture, firstIndex, 6, r.clip});
    }
  }
};

// A box whose face toward the camera (-Z) is red and every other face blue: seeing blue
// would mean the winding or the culling is inverted.
std::shared_ptr<const Mesh> MarkedBox() {
  Mesh box = MeshBuilder::Box(glm::vec3(2.0f), {0.1f, 0.2f, 1.0f, 1.0f});
  for (Vertex& v : box.vertices) {
    // Only the face with normal (0, 0, -1) passes; the side faces have a z of 0 and the far face
    // has 1.
    if (v.normal.z < -0.5f) v.color = {1.0f, 0.1f, 0.1f, 1.0f};
  }
  // The vertices were edited in place, so the change is announced before the mesh is shared as
  // const.
  box.MarkChanged();
  return std::make_shared<const Mesh>(std::move(box));
}

// The parameter is passed on as the preference for a GLES context. Each test gets its own window,
// renderer and engine, so settings changed in one test do not carry over to the next.
class RendererScene : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    gl_ = std::make_unique<OffscreenRenderer>(320, 180, GetParam());
    // This must come before the engine's first use: without a context there is no renderer for the
    // tests to draw with.
    if (!gl_->ready()) TRAILHEAD_SKIP_WITHOUT_GL() << "no GL context offscreen: " << gl_->error;
    engine().RegisterScene("Test", {[this](engine::Scene&) { Build(); }, {}});
    engine().LoadSceneNow("Test");
  }
  void TearDown() override { gl_.reset(); }

  // Runs as the scene's build function, inside LoadSceneNow. Fog is off and ambient light is full,
  // so a pixel shows the mesh colour itself and tests can compare against plain numbers.
  void Build() {
    engine::GameObject& look = engine::GameObject::Create("Look");
    Atmosphere atmosphere;
    atmosphere.fogMode = FogMode::Off;
    atmosphere.ambient = glm::vec4(1.0f);
    look.AddComponent<RenderSettings>(atmosphere);
    engine::GameObject& sun = engine::GameObject::Create("Sun");
    sun.AddComponent<Light>().intensity = 0.0f;  // ambient only: colours arrive unchanged

    engine::GameObject& cameraObject = engine::GameObject::Create("Camera");
    camera_ = &cameraObject.AddComponent<Camera>();
    camera_->clearFlags = CameraClearFlags::SolidColor;
    camera_->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};

    engine::GameObject& box = engine::GameObject::Create("Box");
    box.transform.SetPosition(boxAt_);
    box.AddComponent<MeshRenderer>(MarkedBox(), std::make_shared<Material>());
  }

  engine::Engine& engine() { return gl_->engine; }
  Renderer& renderer() { return *gl_->renderer; }
  // Reading back works because OffscreenRenderer turned frame capture on. Changes to the scene or
  // settings show only in an image taken by a later call.
  Image Frame() {
    engine().Frame(1.0 / 60.0);
    return renderer().ReadLastFrame();
  }

  std::unique_ptr<OffscreenRenderer> gl_;
  // Points into the loaded scene, which owns the camera, so it is valid only between Build and
  // TearDown.
  Camera* camera_ = nullptr;
  // Off centre to the right, so that a mirrored picture would show the box in the wrong place. The
  // box is 2 m wide, which puts its near face at z = 9.
  glm::vec3 boxAt_{3.0f, 0.0f, 10.0f};
};

TEST_P(RendererScene, WorldIsUnmirroredAndFrontFacesFaceTheCamera) {
  const Image image = Frame();
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 180);
  const glm::vec3 screen = camera_->WorldToScreenPoint(boxAt_, {320.0f, 180.0f});
  ASSERT_GT(screen.x, 160.0f);  // +X is right of centre
  const glm::ivec4 box = PixelAt(image, static_cast<int>(screen.x), static_cast<int>(screen.y));
  EXPECT_GT(box.r, 200) << "the box's near face (red) should show where the camera math puts it";
  EXPECT_LT(box.b, 100);
  // The same distance from the other edge: a box drawn at x = 230 would appear at 90 if the view
  // were flipped.
  const glm::ivec4 mirrored =
      PixelAt(image, 320 - static_cast<int>(screen.x), static_cast<int>(screen.y));
  EXPECT_LT(mirrored.r + mirrored.g + mirrored.b, 30) << "nothing on the mirrored side";
}

// The sky's colour as its shader defines it, per pixel, for comparison with the grid it is
// drawn on.
glm::vec3 SkyReference(const Atmosphere& look, glm::vec3 direction, glm::vec3 toSun) {
  direction = glm::normalize(direction);
  const float y = glm::clamp(direction.y, 0.0f, 1.0f);
  glm::vec3 color =
      glm::mix(glm::vec3(look.skyBottom), glm::vec3(look.skyTop), std::pow(y, 0.625f));
  const float s = std::max(glm::dot(direction, toSun), 0.0f);
  color += glm::vec3(look.sunColor) * (0.22f * std::pow(s, 24.0f) + 0.08f * std::pow(s, 4.0f));
  return glm::clamp(color, 0.0f, 1.0f);
}

TEST_P(RendererScene, SkyRunsSmoothlyBehindTheWorldWithTheSunsDisc) {
  Atmosphere look;
  look.fogMode = FogMode::Off;
  look.ambient = glm::vec4(1.0f);
  look.skyTop = {0.1f, 0.2f, 0.9f, 1.0f};
  look.skyBottom = {0.9f, 0.5f, 0.2f, 1.0f};
  look.sunColor = {0.2f, 0.9f, 0.3f, 1.0f};
  look.sunSizeDeg = 6.0f;
  engine::GameObject::Find("Look")->GetComponent<RenderSettings>()->atmosphere = look;
  // The sun low ahead and to the left, the camera looking a little up past the box.
  const glm::vec3 toSun = glm::normalize(glm::vec3(-0.3f, 0.25f, 1.0f));
  // The light shines along its forward axis, so it is turned to look directly away from where the
  // sun should stand.
  engine::GameObject::Find("Sun")->transform.LookAt(-toSun * 100.0f);
  camera_->clearFlags = CameraClearFlags::Skybox;
  camera_->transform().LookAt({0.0f, 2.0f, 10.0f});
  const Image image = Frame();
  const glm::vec2 target{320.0f, 180.0f};
  const glm::vec3 sun = camera_->WorldToScreenPoint(toSun * 100.0f, target);
  const glm::ivec4 disc = PixelAt(image, static_cast<int>(sun.x), static_cast<int>(sun.y));
  // The gradient and halo alone would give a red of about 163 here, so a value under 80 shows that
  // the disc replaces the sky instead of adding to it.
  EXPECT_LT(disc.r, 80) << "the disc takes the sun's colour";
  EXPECT_GT(disc.g, 250);
  // Everywhere above the horizon that the world leaves open, the grid's colours stay within
  // a few levels of the sky worked out per pixel, the sun's halo included; below it, where
  // the ground belongs, what is left open keeps the horizon's colour.
  const glm::vec3 box = camera_->WorldToScreenPoint(boxAt_, target);
  const glm::vec3 eye = camera_->transform().position();
  const glm::vec3 bottom = glm::vec3(look.skyBottom) * 255.0f;
  int worst = 0;
  int worstBelow = 0;
  int below = 0;
  for (int y = 2; y < 180; y += 7) {
    for (int x = 2; x < 320; x += 7) {
      // The disc is not part of SkyReference and the box hides the sky, so samples around both are
      // left out.
      if (glm::distance(glm::vec2(x, y), glm::vec2(sun)) < 20.0f) continue;
      if (glm::distance(glm::vec2(x, y), glm::vec2(box)) < 45.0f) continue;
      // The half pixel aims the ray through the pixel's centre, where its colour is worked out.
      const glm::vec3 through = camera_->ScreenToWorldPoint(
          {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 100.0f}, target);
      // The sine of the angle above the horizon: positive is sky, negative is where the ground
      // would be.
      const float rise = glm::normalize(through - eye).y;
      if (rise < 0.0f && rise > -0.03f) continue;  // the horizon's own rows
      // The point serves as the direction because the camera stands at the origin; with the camera
      // elsewhere, the eye position would have to be subtracted first.
      const glm::vec3 expected =
          rise >= 0.0f ? SkyReference(look, through, toSun) * 255.0f : bottom;
      const glm::ivec4 got = PixelAt(image, x, y);
      below += rise < 0.0f ? 1 : 0;
      for (int c = 0; c < 3; ++c) {
        // The cast drops the fraction, so a difference of 4.9 counts as 4.
        const int d = static_cast<int>(std::abs(got[c] - expected[c]));
        (rise >= 0.0f ? worst : worstBelow) = std::max(rise >= 0.0f ? worst : worstBelow, d);
      }
    }
  }
  EXPECT_LE(worst, 4);
  // Without enough samples below the horizon, worstBelow would stay 0 and the check after this one
  // would prove nothing.
  EXPECT_GT(below, 20) << "the view should look below the horizon too";
  EXPECT_LE(worstBelow, 2);
  const glm::ivec4 front = PixelAt(image, static_cast<int>(box.x), static_cast<int>(box.y));
  EXPECT_GT(front.r, 200) << "the box hides the sky behind it";
  EXPECT_LT(front.b, 100);
}

TEST_P(RendererScene, EachFogModeKeepsItsShareOfTheColour) {
  struct Case {
    FogMode mode;
    float density;
    float start;
    float end;
    float kept;  // at the box's near face, about 9.5 m away
  };
  // From the camera at the origin to the centre of the box's near face: the length of (3, 0, 9),
  // about 9.49.
  const float d = glm::length(boxAt_ - glm::vec3(0.0f, 0.0f, 1.0f));
  // With that distance the kept shares come to 1, about 0.58 for linear, 0.51 for exponential and
  // 0.48 for exponential squared, far enough from 1 for missing fog to show.
  const Case cases[] = {
      {FogMode::Off, 0.0f, 0.0f, 0.0f, 1.0f},
      {FogMode::Linear, 0.0f, 2.0f, 20.0f, (20.0f - d) / 18.0f},
      {FogMode::Exponential, 0.07f, 0.0f, 0.0f, std::exp(-0.07f * d)},
      {FogMode::ExponentialSquared, 0.09f, 0.0f, 0.0f, std::exp(-0.09f * 0.09f * d * d)},
  };
  auto* settings = engine::GameObject::Find("Look")->GetComponent<RenderSettings>();
  const glm::vec3 screen = camera_->WorldToScreenPoint(boxAt_, {320.0f, 180.0f});
  // Each call draws a new frame, so the settings must be changed before it. The pixel can be fixed
  // once because neither the camera nor the box moves.
  const auto face = [&] {
    const Image image = Frame();
    return glm::vec4(PixelAt(image, static_cast<int>(screen.x), static_cast<int>(screen.y)));
  };
  // Measured before any fog is set, as the base that each mode's result is scaled from.
  const glm::vec4 clear = face();
  for (const Case& c : cases) {
    settings->atmosphere.fogMode = c.mode;
    settings->atmosphere.fogDensity = c.density;
    settings->atmosphere.fogStart = c.start;
    settings->atmosphere.fogEnd = c.end;
    // Blue fog over a red face moves the two channels in opposite directions. Under linear fog, a
    // red of 255 falls to about 149 while a blue of 25 rises to about 121.
    settings->atmosphere.fogColor = {0.0f, 0.0f, 1.0f, 1.0f};
    const glm::vec4 got = face();
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_NEAR(got.r, clear.r * c.kept, 6.0f);
    EXPECT_NEAR(got.b, clear.b * c.kept + 255.0f * (1.0f - c.kept), 6.0f);
  }
}

TEST_P(RendererScene, CulledMeshesCostNoDrawCalls) {
  Frame();
  // Kept as a baseline so that the test need not know what else a frame draws; only the difference
  // of one call matters.
  const int visible = renderer().stats().drawCalls;
  EXPECT_EQ(renderer().stats().culled, 0);
  camera_->transform().LookAt({0.0f, 0.0f, -10.0f});  // turn away from the box
  Frame();
  EXPECT_EQ(renderer().stats().culled, 1);
  EXPECT_EQ(renderer().stats().drawCalls, visible - 1);
}

TEST_P(RendererScene, DistantStandInDrawsOnlyBeyondItsDistance) {
  auto* box = engine::GameObject::Find("Box")->GetComponent<MeshRenderer>();
  // A plain box (12 triangles) standing in for the marked one once its near side is 20 m away.
  box->distantMesh = std::make_shared<const Mesh>(MeshBuilder::Box(glm::vec3(2.0f)));
  box->distantFromM = 20.0f;
  // The box object's own mesh becomes a sphere, so the triangle count tells which of the two
  // meshes was drawn.
  box->mesh = std::make_shared<const Mesh>(MeshBuilder::Sphere(1.0f, 12, 8));
  const int near = box->mesh->triangleCount();
  ASSERT_NE(near, 12);
  struct Case {
    float backM;
    int triangles;
  };
  // From the start the object is about 10 m away, and from 30 m further back about 40 m, on either
  // side of the 20 m limit. The last case returns to the start to show that the full mesh comes
  // back.
  for (const Case c : {Case{0.0f, near}, Case{30.0f, 12}, Case{0.0f, near}}) {
    camera_->transform().SetPosition({0.0f, 0.0f, -c.backM});
    camera_->transform().LookAt(boxAt_);
    Frame();
    EXPECT_EQ(renderer().stats().triangles, c.triangles) << c.backM;
  }
}

TEST_P(RendererScene, OverlayDrawsOnTopWithClipAndRenderTextures) {
  // A second camera renders a solid magenta view into a texture the overlay shows.
  engine::GameObject& mapObject = engine().CreateObject("Map");
  auto& map = mapObject.AddComponent<Camera>();
  map.clearFlags = CameraClearFlags::SolidColor;
  map.backgroundColor = {1.0f, 0.0f, 1.0f, 1.0f};
  // An empty mask leaves every object out, so the texture holds nothing but the clear colour.
  map.cullingMask = 0;
  map.targetTexture = std::make_shared<RenderTexture>(32, 32);

  Rectangles overlay;
  overlay.rects.push_back({{10, 10}, {20, 20}, {0, 1, 0, 1}, nullptr});
  // The rectangle spans x 40 to 80 but its clip ends at 60, so the pixel at 50 is kept and the one
  // at 70 is cut.
  overlay.rects.push_back({{40, 10}, {40, 20}, {1, 1, 0, 1}, nullptr, {40, 10, 20, 20}});
  // White leaves the texture's own colours unchanged.
  overlay.rects.push_back({{100, 10}, {30, 30}, glm::vec4(1.0f), map.targetTexture->uiTexture()});
  renderer().AddOverlay(&overlay);
  const Image image = Frame();
  // The overlay lives on this test's stack and was handed over by address, so it is removed before
  // the test ends. Checks that can return early belong after this line.
  renderer().RemoveOverlay(&overlay);

  EXPECT_EQ(PixelAt(image, 20, 20), glm::ivec4(0, 255, 0, 255));
  EXPECT_EQ(PixelAt(image, 50, 20), glm::ivec4(255, 255, 0, 255));
  EXPECT_EQ(PixelAt(image, 70, 20).g, 0) << "the clip rectangle cuts the second rectangle";
  const glm::ivec4 shown = PixelAt(image, 115, 25);
  EXPECT_GT(shown.r, 240);
  EXPECT_LT(shown.g, 15);
  EXPECT_GT(shown.b, 240);
}

TEST_P(RendererScene, RequestedResolutionAndQualityScaleOnlyThe3DTarget) {
  // Set before the first frame so that the requested size and the quality level's scale both take
  // effect.
  renderer().SetApplyResolutionScale(true);
  engine().display().requestedRender = {160, 90};
  engine().display().qualityLevel = 0;
  const Image image = Frame();
  const float scale = engine::QualityLevels()[0].resolutionScale;
  EXPECT_EQ(renderer().stats().renderSize,
            glm::ivec2(glm::round(glm::vec2(160.0f, 90.0f) * scale)));
  EXPECT_EQ(renderer().stats().samples, 0);
  EXPECT_EQ(image.width, 320);  // the frame is still the window's size
  // A request of another shape keeps the picture unstretched: the box stays where the
  // camera math puts it.
  engine().display().qualityLevel = 2;
  engine().display().requestedRender = {120, 120};
  const Image narrow = Frame();
  // The height of 120 is kept and the width follows the window's shape: 120 * 320 / 180 = 213.3,
  // rounded to 213.
  EXPECT_EQ(renderer().stats().renderSize, glm::ivec2(213, 120));
  // Called without a size, WorldToScreenPoint answers in pixels of the 213-wide view, so the
  // result is scaled up to index the 320-wide frame.
  const glm::vec3 screen = camera_->WorldToScreenPoint(boxAt_) * (320.0f / 213.0f);
  EXPECT_GT(PixelAt(narrow, static_cast<int>(screen.x), static_cast<int>(screen.y)).r, 200);
  // A request above the window is clamped to it; the top level's MSAA applies up to the
  // renderer's limit, and the multisampled view still shows the box where it belongs.
  engine().display().requestedRender = {4000, 4000};
  engine().display().qualityLevel = 3;
  renderer().SetSampleLimit(2);
  const Image smooth = Frame();
  EXPECT_EQ(renderer().stats().renderSize, glm::ivec2(320, 180));
  EXPECT_EQ(renderer().stats().samples, 2);
  // The view is now the same size as the window, so no scaling is needed.
  const glm::vec3 centre = camera_->WorldToScreenPoint(boxAt_);
  EXPECT_GT(PixelAt(smooth, static_cast<int>(centre.x), static_cast<int>(centre.y)).r, 200);
}

// llvmpipe pays more for the copy that scales a smaller view up than for the pixels saved:
// there the view is drawn at the window's size straight into the frame, and looks the same.
TEST_P(RendererScene, SoftwareRasteriserDrawsTheViewStraightIntoTheFrame) {
  if (gl_->window->contextDescription().find("llvmpipe") == std::string::npos)
    GTEST_SKIP() << "not a software rasteriser: " << gl_->window->contextDescription();
  engine().display().qualityLevel = 2;
  const Image viaTarget = [this] {
    // Allowing two samples keeps the view in a target of its own, which the assertion on
    // stats().direct confirms before the images are compared.
    renderer().SetSampleLimit(2);
    return Frame();
  }();
  ASSERT_FALSE(renderer().stats().direct);
  renderer().SetSampleLimit(0);
  engine().display().qualityLevel = 0;
  const Image direct = Frame();
  EXPECT_TRUE(renderer().stats().direct);
  EXPECT_EQ(renderer().stats().renderSize, glm::ivec2(320, 180)) << "no resolution scale";
  const glm::vec3 centre = camera_->WorldToScreenPoint(boxAt_);
  // The box's centre and two points near opposite corners, so that both the mesh and the
  // background are compared.
  for (const glm::ivec2 at : {glm::ivec2(centre), glm::ivec2(5, 5), glm::ivec2(315, 175)}) {
    const glm::ivec4 a = PixelAt(viaTarget, at.x, at.y);
    const glm::ivec4 b = PixelAt(direct, at.x, at.y);
    // The limit applies to all four channels together: a difference of 6 on each gives exactly 12.
    EXPECT_LE(glm::length(glm::vec4(a - b)), 12.0f) << at.x << "," << at.y;
  }
}

// Events are handed straight to HandleEvent instead of going through SDL's queue. One event object
// is reused with only its kind changed, and it carries the window's own ID.
TEST_P(RendererScene, WindowEventsReachTheEngine) {
  Window& window = *gl_->window;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(window.sdlWindow());
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  window.HandleEvent(event);
  EXPECT_TRUE(engine().applicationPaused());
  event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  window.HandleEvent(event);
  EXPECT_FALSE(engine().applicationPaused());

  // The event's size fields stay zero, so the new size has to come from the window itself. The
  // checks compare with drawableSize, not with 200 by 100, because the drawable decides the
  // frame's width.
  SDL_SetWindowSize(window.sdlWindow(), 200, 100);
  event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  window.HandleEvent(event);
  EXPECT_EQ(engine().display().window.width, window.drawableSize().x);
  EXPECT_EQ(Frame().width, window.drawableSize().x);

  EXPECT_FALSE(engine().quitRequested());
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  window.HandleEvent(event);
  EXPECT_TRUE(engine().quitRequested());
}

// The last argument replaces the numeric suffix in test names, giving for example
// Contexts/RendererScene.WindowEventsReachTheEngine/Gles.
INSTANTIATE_TEST_SUITE_P(Contexts, RendererScene, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& which) {
                           return which.param ? std::string("Gles") : std::string("Core");
                         });

}  // namespace
}  // namespace trailhead::render
