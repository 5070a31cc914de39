/*
 * Draws frames with OpenGL from the engine's loaded scenes. Renderer::Create builds the shader
 * programs once; Render then gathers the visible components into a SceneContents, lets a
 * CameraPass draw the cameras, lays the overlays on top and presents. Cameras with a target
 * texture go first, so overlays can show this frame's result. The 3D view goes straight into the
 * frame when size, samples and depth buffer allow it, else through its own target and Compose. GL
 * state carries over from step to step, so their order matters, and the GL context has to be
 * current throughout.
 */
#include "platform/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/display.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/render/camera.h"
#include "platform/render/dynamic_geometry.h"
#include "platform/render/frustum.h"
#include "platform/render/gl_resources.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky_grid.h"
#include "platform/render/view_size.h"
#include "platform/render/window.h"

namespace trailhead::render {
namespace {

// Frames between two calls of PruneCaches, about two seconds' worth at 60 frames a second.
constexpr long PruneEveryFrames = 120;

// Uniform locations of one program, looked up once.
class Program {
 public:
  Program() = default;
  explicit Program(GLuint id) : id_(id) {}
  GLuint id() const { return id_; }
  // Asks GL the first time a name is used and keeps the answer, even the -1 of a missing uniform,
  // which the glUniform calls ignore. The std::less<> comparator lets find take the C string
  // without building a std::string for each lookup.
  GLint operator[](const char* name) {
    auto found = locations_.find(name);
    if (found != locations_.end()) return found->second;
    const GLint location = glGetUniformLocation(id_, name);
    locations_.emplace(name, location);
    return location;
  }

 private:
  // Not owned: ~Gl deletes the program. It stays 0 until Create has built one.
  GLuint id_ = 0;
  std::map<std::string, GLint, std::less<>> locations_;
};

// One mesh to draw. Matrix and sphere are computed once in Collect and shared by the cameras; the
// sphere holds its centre in xyz and its radius in w.
struct DrawItem {
  const MeshRenderer* renderer;
  glm::mat4 model;
  glm::vec4 sphere;
  std::uint32_t layerBit;
};

struct ParticleItem {
  ParticleSystem* system;  // brought up to date only by a camera that sees it
  glm::vec4 sphere;
  std::uint32_t layerBit;
};

struct LineItem {
  // World-space points, computed once in Collect however many cameras draw the line.
  std::vector<glm::vec3> points;
  const LineRenderer* line;
  std::uint32_t layerBit;
};

// Everything visible this frame, gathered in one walk over the loaded scenes.
struct SceneContents {
  // These pointers lead into the live scenes and are good for one frame only; Render gathers them
  // anew each time.
  std::vector<const Camera*> cameras;
  std::vector<DrawItem> meshes;
  std::vector<LineItem> lines;
  std::vector<ParticleItem> particles;
  const Light* light = nullptr;
  const RenderSettings* settings = nullptr;
};

// Turns a layer number into the bit that a camera's culling mask is tested against: layer 5 gives
// 32. A layer outside 0 to 31 gives 0, which matches no mask, so such an object is not drawn, and
// the shift stays in range.
std::uint32_t LayerBit(const engine::GameObject& object) {
  return object.layer >= 0 && object.layer < 32 ? (1u << object.layer) : 0u;
}

// Walks depth first, parent before children, and sorts each live component into the list for its
// type. An inactive object ends the walk for its whole subtree.
void Collect(const engine::GameObject& object, SceneContents& out) {
  if (!object.activeInHierarchy()) return;
  const std::uint32_t layer = LayerBit(object);
  for (const auto& component : object.components()) {
    if (!component->enabled() || component->destroyPending()) continue;
    const engine::Component* c = component.get();
    if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c)) {
      if (mesh->mesh != nullptr) {
        out.meshes.push_back(
            {mesh, object.transform.localToWorldMatrix(), mesh->WorldBoundingSphere(), layer});
      }
    } else if (const auto* camera = dynamic_cast<const Camera*>(c)) {
      out.cameras.push_back(camera);
    } else if (auto* particles = dynamic_cast<ParticleSystem*>(component.get())) {
      out.particles.push_back({particles, particles->WorldBounds(), layer});
    } else if (const auto* line = dynamic_cast<const LineRenderer*>(c)) {
      out.lines.push_back({line->WorldPoints(), line, layer});
    } else if (const auto* light = dynamic_cast<const Light*>(c)) {
      // The first light in walk order lights the frame, so scene and hierarchy order decide
      // between several; the same holds for the settings below.
      if (out.light == nullptr) out.light = light;
    } else if (const auto* settings = dynamic_cast<const RenderSettings*>(c)) {
      if (out.settings == nullptr) out.settings = settings;
    }
  }
  for (const auto& child : object.children()) Collect(*child, out);
}

SceneContents CollectScenes(engine::Engine& engine) {
  SceneContents contents;
  for (engine::Scene* scene : engine.loadedScenes()) {
    for (const auto& root : scene->roots()) Collect(*root, contents);
  }
  // Lower depths draw first and end up underneath. The stable sort keeps cameras of equal depth in
  // walk order, so they don't swap places from frame to frame.
  std::stable_sort(contents.cameras.begin(), contents.cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return contents;
}

// The fog shader's coefficients for a look (see FogChunk): x d + y d² goes to exp2, z + w d
// is the linear share, and the last value picks between them.
struct FogCoefficients {
  // The defaults mean no fog: the linear share is 1 at any distance, and exponential 0 selects it.
  glm::vec4 terms{0.0f, 0.0f, 1.0f, 0.0f};
  float exponential = 0.0f;
};

FogCoefficients FogFor(const Atmosphere& look, bool enabled) {
  // The exponent goes to exp2, so a natural exponent has to be multiplied by log2(e) first.
  constexpr float Log2E = 1.4426950408889634f;
  FogCoefficients fog;
  if (!enabled) return fog;
  switch (look.fogMode) {
    case FogMode::Off:
      break;
    case FogMode::Linear: {
      // The lower bound avoids a division by zero when start and end coincide. With 40 and 300 the
      // span is 260 and the terms give 300/260 - d/260: 1 at 40 m, 0.5 at 170 m and 0 at 300 m.
      const float span = std::max(look.fogEnd - look.fogStart, 0.001f);
      fog.terms = {0.0f, 0.0f, look.fogEnd / span, -1.0f / span};
      break;
    }
    case FogMode::Exponential:
      fog.terms = {-look.fogDensity * Log2E, 0.0f, 1.0f, 0.0f};
      fog.exponential = 1.0f;
      break;
    case FogMode::ExponentialSquared:
      // Gives e to the power of -(density d)². With a density of 0.006 at 100 m that is e^-0.36,
      // so about 0.70 of the surface's own colour remains.
      fog.terms = {0.0f, -look.fogDensity * look.fogDensity * Log2E, 1.0f, 0.0f};
      fog.exponential = 1.0f;
      break;
  }
  return fog;
}

void SetVec3(GLint location, const glm::vec3& value) {
  glUniform3fv(location, 1, glm::value_ptr(value));
}
void SetVec4(GLint location, const glm::vec4& value) {
  glUniform4fv(location, 1, glm::value_ptr(value));
}
void SetMat4(GLint location, const glm::mat4& value) {
  glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

// A viewport in GL's bottom-up pixels from a camera's top-down pixel rectangle.
std::array<GLint, 4> GlViewport(const glm::vec4& pixels, int targetHeight) {
  const auto x = static_cast<GLint>(pixels.x);
  const auto width = static_cast<GLint>(pixels.z);
  const auto height = static_cast<GLint>(pixels.w);
  // Measures from the bottom instead of the top: in a target 1080 high, a box 300 high that starts
  // 100 from the top begins at 1080 - 100 - 300 = 680.
  const GLint y = targetHeight - static_cast<GLint>(pixels.y) - height;
  return {x, y, std::max(1, width), std::max(1, height)};
}

// Looks for known software drivers by substring, since the renderer string also carries versions
// and CPU details. An unknown name counts as hardware.
bool IsSoftwareRasteriser() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (name == nullptr) return false;
  const std::string_view renderer(name);
  for (const std::string_view software : {"llvmpipe", "softpipe", "SwiftShader"}) {
    if (renderer.find(software) != std::string_view::npos) return true;
  }
  return false;
}

int WindowDepthBits() {
  // A failed query leaves this untouched, so a window without depth reports 0. The error loop
  // below also keeps that failure from turning up later in ReportGlError.
  GLint bits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
  // A window without a depth buffer reports an error here on some drivers, not a 0.
  while (glGetError() != GL_NO_ERROR) {
  }
  return bits;
}

// With an index buffer bound, glDrawElements takes a byte offset dressed up as a pointer: index 6
// becomes 24.
const void* IndexOffset(std::uint32_t first) {
  return reinterpret_cast<const void*>(static_cast<std::size_t>(first) * sizeof(std::uint32_t));
}

}  // namespace

struct Renderer::Gl {
  Program lit;
  Program litTextured;
  Program unlit;
  Program sky;
  Program sunDisc;
  Program overlay;
  Program overlayTextured;
  Program present;
  GLuint emptyVertexArray = 0;
  MeshCache meshes;
  TextureCache textures;
  RenderTarget scene;      // the 3D view, possibly multisampled
  RenderTarget resolved;   // the 3D view resolved, when it must also be scaled
  RenderTarget composite;  // the finished frame at window size, kept for screenshots
  // Keyed by RenderTexture::id. Ids are not reused, so a target left over from a dead texture
  // can't be taken for a new one's.
  std::unordered_map<std::uint64_t, std::unique_ptr<RenderTarget>> cameraTargets;
  // Weak, so the renderer doesn't keep textures alive; PruneCaches drops a target once its owner
  // here has expired.
  std::unordered_map<std::uint64_t, std::weak_ptr<RenderTexture>> cameraTargetOwners;
  StreamGeometry colorStream{sizeof(ColorVertex),
                             {{0, 3, offsetof(ColorVertex, position)},
                              {1, 4, offsetof(ColorVertex, color)},
                              {2, 2, offsetof(ColorVertex, uv)}}};
  StreamGeometry overlayStream{sizeof(UiVertex),
                               {{0, 2, offsetof(UiVertex, position)},
                                {1, 2, offsetof(UiVertex, uv)},
                                {2, 4, offsetof(UiVertex, color)}}};
  ColorBatch batch;
  int maxSamples = 0;
  bool windowHasDepth = false;
  bool reportedGlError = false;

  // Fences at the ends of the frames still being drawn, oldest first.
  std::deque<GLsync> framesInFlight;

  ~Gl() {
    for (GLsync fence : framesInFlight) glDeleteSync(fence);
    // After a failed Create some of these ids are still 0, which glDeleteProgram ignores.
    for (Program* program :
         {&lit, &litTextured, &unlit, &sky, &sunDisc, &overlay, &overlayTextured, &present})
      glDeleteProgram(program->id());
    glDeleteVertexArrays(1, &emptyVertexArray);
  }
};

Renderer::Renderer(engine::Engine& engine, Window& window) : engine_(engine), window_(window) {}

// Defaulted here rather than in the header because destroying the held Gl needs its complete
// definition.
Renderer::~Renderer() = default;

// Builds all the programs and reads the driver's limits. The first shader that fails ends it: the
// result is null, error names the shader, and the Gl destructor frees the programs built so far.
std::unique_ptr<Renderer> Renderer::Create(engine::Engine& engine, Window& window,
                                           std::string* error) {
  std::unique_ptr<Renderer> renderer(new Renderer(engine, window));
  auto gl = std::make_unique<Gl>();
  const GlslDialect dialect = CurrentDialect();
  const std::array<std::pair<Program*, const ShaderSource*>, 8> programs{
      {{&gl->lit, &LitShader()},
       {&gl->litTextured, &LitTexturedShader()},
       {&gl->unlit, &UnlitShader()},
       {&gl->sky, &SkyShader()},
       {&gl->sunDisc, &SunDiscShader()},
       {&gl->overlay, &OverlayShader()},
       {&gl->overlayTextured, &OverlayTexturedShader()},
       {&gl->present, &PresentShader()}}};
  for (const auto& [program, source] : programs) {
    std::string why;
    const GLuint id = BuildProgram(*source, dialect, &why);
    if (id == 0) {
      *error = std::string("shader ") + source->name + ": " + why;
      return nullptr;
    }
    *program = Program(id);
  }
  glGenVertexArrays(1, &gl->emptyVertexArray);
  glGetIntegerv(GL_MAX_SAMPLES, &gl->maxSamples);
  // Drawing straight into the window needs a usable depth buffer there. With fewer than 16 bits
  // Render uses a target of its own for the 3D view.
  gl->windowHasDepth = WindowDepthBits() >= 16;
  renderer->gl_ = std::move(gl);
  if (IsSoftwareRasteriser()) {
    // Resolving even 2× MSAA costs a software rasteriser more than drawing the whole scene.
    renderer->sampleLimit_ = 0;
    renderer->applyResolutionScale_ = false;
    engine::Log::Info("renderer: software rasteriser, MSAA and resolution scale off");
  }
  return renderer;
}

// Ignores null and a source already listed. Overlays draw in the order they were added, later ones
// on top. Only the pointer is kept, so a source has to be removed before it is destroyed.
void Renderer::AddOverlay(OverlaySource* source) {
  if (source != nullptr && std::find(overlays_.begin(), overlays_.end(), source) == overlays_.end())
    overlays_.push_back(source);
}

void Renderer::RemoveOverlay(OverlaySource* source) { std::erase(overlays_, source); }

namespace {

// Draws one camera into the bound framebuffer of `target` pixels.
class CameraPass {
 public:
  // Keeps references, so the stats, scene and look have to outlive the pass.
  CameraPass(RenderStats& stats, const SceneContents& scene, const Atmosphere& look)
      : stats_(stats), scene_(scene), look_(look) {}

  // Draws in the order that depth and blending need: opaque meshes, sky, lines, then transparent
  // meshes and particles. The members set here (matrix, eye, mask and fog) are what the other
  // methods read, so none of them works before this has run for the camera.
  void Draw(Renderer::Gl& gl, const Camera& camera, const glm::ivec2& target) {
    const glm::vec2 size{static_cast<float>(target.x), static_cast<float>(target.y)};
    const glm::vec4 pixels = camera.PixelRect(size);
    const auto viewport = GlViewport(pixels, target.y);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // glClear ignores the viewport and obeys the scissor box, so without this a camera that fills
    // one corner would wipe the whole target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    viewProjection_ = camera.ProjectionMatrix(pixels.z / pixels.w) * camera.worldToCameraMatrix();
    eye_ = camera.transform().position();
    mask_ = camera.cullingMask;
    fog_ = camera.fog;
    Clear(camera, look_.skyBottom);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The mirrored view turns the authored faces' winding from clockwise to what GL sees.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    DrawMeshes(gl, false);
    if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky(gl, camera);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that blending doesn't thin out the target: 0.5 over an
    // opaque 1.0 gives 0.5 + 0.5 = 1.0, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawLines(gl);
    // Blended surfaces still test depth but no longer write it, so one of them can't cut away
    // another that is drawn later behind it.
    glDepthMask(GL_FALSE);
    DrawMeshes(gl, true);
    DrawParticles(gl, camera);
    // The depth mask also governs glClear, so it goes back on for whatever clears next.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    ++stats_.cameras;
  }

 private:
  // Clears inside the scissor box Draw has set. Each case that clears depth turns the depth mask
  // on first, as glClear leaves a write-protected buffer alone.
  static void Clear(const Camera& camera, const glm::vec4& skyBottom) {
    switch (camera.clearFlags) {
      case CameraClearFlags::Skybox:
        // The sky itself is drawn after the opaque geometry, where it is still empty, and only
        // above the horizon: below it, what the ground leaves open keeps the horizon's colour.
        glClearColor(skyBottom.r, skyBottom.g, skyBottom.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::SolidColor:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                     camera.backgroundColor.a);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::DepthOnly:
        glDepthMask(GL_TRUE);
        // Keeps the colours drawn so far and forgets their depth, so this camera's geometry lies
        // over that of earlier cameras.
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::Nothing:
        break;
    }
  }

  // Draws the sky as a grid of cells, with its rows placed around the horizon, behind the opaque
  // meshes already in the depth buffer. It turns depth writes and culling off and restores both at
  // the end for the passes that follow.
  void DrawSky(Renderer::Gl& gl, const Camera& camera) {
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(gl.sky.id());
    const glm::mat4 inverseViewProjection = glm::inverse(viewProjection_);
    SetMat4(gl.sky["uInverseViewProjection"], inverseViewProjection);
    SetVec3(gl.sky["uEye"], eye_);
    SetVec3(gl.sky["uTop"], glm::vec3(look_.skyTop));
    SetVec3(gl.sky["uBottom"], glm::vec3(look_.skyBottom));
    const glm::vec3 toSun = scene_.light != nullptr ? -scene_.light->direction()
                                                    : glm::normalize(glm::vec3(0.35f, 1.0f, 0.25f));
    SetVec3(gl.sky["uToSun"], toSun);
    // sunSizeDeg is the full width of the disc, so half of it is the angle from centre to edge:
    // 2.2 degrees gives cos(1.1°), about 0.99982.
    const float discCosine = std::cos(glm::radians(0.5f * look_.sunSizeDeg));
    SetVec4(gl.sky["uSun"], {glm::vec3(look_.sunColor), discCosine});
    // Where the horizon crosses the middle of the view, in normalised device y.
    const glm::vec3 forward = camera.transform().forward();
    // Stays NaN when the view is almost straight up or down, or the horizon point lies behind the
    // eye; SkyRowEdges then gets no horizon to place rows by.
    float horizon = std::numeric_limits<float>::quiet_NaN();
    if (glm::length(glm::vec2(forward.x, forward.z)) > 1e-3f) {
      const glm::vec3 level = glm::normalize(glm::vec3(forward.x, 0.0f, forward.z));
      // A point straight ahead at eye height lies on the horizon, so its projected y is the
      // horizon's. For a level camera with a centred projection that is 0.
      const glm::vec4 clip = viewProjection_ * glm::vec4(eye_ + level, 1.0f);
      if (clip.w > 1e-6f) horizon = clip.y / clip.w;
    }
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Normalised device y runs from -1 to 1, so one pixel is 2 divided by the height Draw has just
    // set as the viewport: about 0.00185 for 1080 rows.
    const float pixelNdc = 2.0f / static_cast<float>(std::max(viewport[3], 1));
    const std::vector<float> rows = SkyRowEdges(horizon, pixelNdc);
    glUniform1i(gl.sky["uColumns"], SkyColumns);
    glUniform1fv(gl.sky["uRowEdges[0]"], static_cast<GLsizei>(rows.size()), rows.data());
    // Rows wholly below the horizon would only be tested against the ground's depth, pixel
    // by pixel, which cost a software rasteriser about a tenth of a gameplay frame.
    const float skyFloor = SkyFloorNdc(inverseViewProjection, eye_) - 2.0f * pixelNdc;
    // Skips the rows whose upper edge is at or below the floor. The floor was lowered by two
    // pixels, so rounding can't open a gap at the horizon.
    std::size_t firstRow = 0;
    while (firstRow + 1 < rows.size() && rows[firstRow + 1] <= skyFloor) ++firstRow;
    const auto cells = static_cast<GLsizei>(SkyColumns * (rows.size() - 1 - firstRow));
    if (cells > 0) {
      // Core GL wants a vertex array bound even when no attributes are read; the shader places the
      // vertices from their number.
      glBindVertexArray(gl.emptyVertexArray);
      // Each cell is two triangles, six vertices, so leaving out the first two rows means starting
      // at vertex 2 * SkyColumns * 6. The vertex numbers still match the row edges in the uniform.
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(firstRow) * SkyColumns * 6, cells * 6);
      ++stats_.drawCalls;
      stats_.triangles += cells * 2;
    }
    DrawSunDisc(gl, camera, toSun, discCosine);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
  }

  // The disc's edge is too sharp for the sky's grid, so it has a square of its own, where
  // the sun is in view.
  void DrawSunDisc(Renderer::Gl& gl, const Camera& camera, const glm::vec3& toSun,
                   float discCosine) {
    const glm::vec3 forward = camera.transform().forward();
    // Nothing to draw when the sun is at a right angle to the view or behind it, or the disc has
    // no size. The lower limit keeps the division by rim below from blowing up.
    if (glm::dot(forward, toSun) <= 0.0f || discCosine >= 1.0f || discCosine <= 0.01f) return;
    // The square's half side at unit distance: past the soft rim the shader gives the disc.
    const float rim = discCosine - 0.00012f;
    // This is the tangent of the rim's angle plus five percent. A 2.2 degree sun has a disc radius
    // of about 0.0192 at unit distance and gets a half side of about 0.0259.
    const float half = 1.05f * std::sqrt(1.0f - rim * rim) / rim;
    // Any axis not parallel to the sun's direction will do for the cross product; with the sun
    // nearly overhead the y axis would give a vector close to zero.
    const glm::vec3 side =
        std::abs(toSun.y) < 0.99f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 right = glm::normalize(glm::cross(side, toSun)) * half;
    // Normalised again because right already carries the factor half, which would otherwise be
    // applied twice.
    const glm::vec3 up = glm::normalize(glm::cross(toSun, right)) * half;
    glEnable(GL_BLEND);
    // Blends the colour but keeps the target's alpha as it is.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    Program& p = gl.sunDisc;
    glUseProgram(p.id());
    SetMat4(p["uViewProjection"], viewProjection_);
    SetVec3(p["uEye"], eye_);
    SetVec3(p["uToSun"], toSun);
    SetVec3(p["uRight"], right);
    SetVec3(p["uUp"], up);
    SetVec4(p["uSun"], {glm::vec3(look_.sunColor), discCosine});
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
    stats_.triangles += 2;
    glDisable(GL_BLEND);
  }

  // Fog needs the consent of both the caller and the camera. Without it the uniforms are still
  // set, to values that mean no fog, because the program keeps those of the previous draw.
  void SetFog(Program& program, bool enabled) {
    const FogCoefficients fog = FogFor(look_, enabled && fog_);
    SetVec4(program["uFog"], fog.terms);
    glUniform1f(program["uFogBlend"], fog.exponential);
    SetVec3(program["uFogColor"], glm::vec3(look_.fogColor));
  }

  // Binds the program and sets what is the same for all meshes of the pass. Without a light it
  // falls back to a fixed one from the same direction DrawSky uses, so the shading agrees with the
  // sun's place in the sky.
  void UseLit(Program& p) {
    glUseProgram(p.id());
    SetMat4(p["uViewProjection"], viewProjection_);
    SetVec3(p["uEye"], eye_);
    glm::vec3 toLight = glm::normalize(glm::vec3(0.35f, 1.0f, 0.25f));
    glm::vec3 lightColor{0.85f};
    if (scene_.light != nullptr) {
      toLight = -scene_.light->direction();
      lightColor = glm::vec3(scene_.light->color) * scene_.light->intensity;
    }
    SetVec3(p["uToLight"], toLight);
    SetVec3(p["uLightColor"], lightColor);
    SetVec3(p["uAmbient"], glm::vec3(look_.ambient));
    glUniform1i(p["uTexture"], 0);
    glActiveTexture(GL_TEXTURE0);
  }

  // Draw calls this twice for a camera, once for each kind of material. It filters by kind, layer
  // and frustum, sorts what is left by distance, then draws it with the lit or textured program.
  // Culling and winding change from mesh to mesh and are put back at the end.
  void DrawMeshes(Renderer::Gl& gl, bool transparent) {
    const Frustum frustum = Frustum::FromViewProjection(viewProjection_);
    std::vector<std::pair<float, const DrawItem*>> order;
    for (const DrawItem& item : scene_.meshes) {
      const Material* material = item.renderer->material.get();
      // A mesh without a material counts as opaque and is drawn with the default Material below.
      const bool blended = material != nullptr && material->transparent;
      if (blended != transparent || (item.layerBit & mask_) == 0) continue;
      if (!frustum.IntersectsSphere(glm::vec3(item.sphere), item.sphere.w)) {
        // Counted in the opaque pass only; meshes the culling mask leaves out are not counted at
        // all.
        if (!transparent) ++stats_.culled;
        continue;
      }
      const float distance = glm::length(glm::vec3(item.sphere) - eye_);
      // Negating the distance lets one ascending sort serve both passes: transparent meshes at 5 m
      // and 20 m get -5 and -20, so the far one comes first.
      order.push_back({transparent ? -distance : distance, &item});
    }
    if (order.empty()) return;
    // Opaque near to far (cheaper depth rejection), transparent far to near (correct blending).
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each program keeps its own uniforms: the pass's are set on both once.
    UseLit(gl.litTextured);
    UseLit(gl.lit);
    // Has to name the program UseLit bound last, or the first mesh would be drawn with the wrong
    // one.
    const Program* current = &gl.lit;
    static const Material plain;
    for (const auto& [key, item] : order) {
      const MeshRenderer& renderer = *item->renderer;
      // Measured to the near side of the sphere, so a large mesh keeps its detail while any part
      // of it may be close: with its centre at 60 m and a radius of 10 m it counts as 50 m away.
      const float nearSide = glm::length(glm::vec3(item->sphere) - eye_) - item->sphere.w;
      const bool distant = renderer.distantMesh != nullptr && nearSide > renderer.distantFromM;
      const GpuMesh* gpu = gl.meshes.Get(distant ? renderer.distantMesh : renderer.mesh);
      // A mesh the cache has no GPU copy for is skipped, and the rest still draw.
      if (gpu == nullptr) continue;
      const Material& m = item->renderer->material != nullptr ? *item->renderer->material : plain;
      const GLuint texture = gl.textures.Get(m.mainTexture, true);
      Program& p = texture != 0 ? gl.litTextured : gl.lit;
      if (&p != current) {
        glUseProgram(p.id());
        current = &p;
      }
      SetMat4(p["uModel"], item->model);
      // The inverse transpose keeps normals perpendicular to their surface under uneven scaling: a
      // scale of 2 along x multiplies a normal's x by 0.5.
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item->model)));
      glUniformMatrix3fv(p["uNormalMatrix"], 1, GL_FALSE, glm::value_ptr(normalMatrix));
      SetVec4(p["uColor"], m.color);
      SetVec4(p["uUvTransform"], {m.mainTextureScale, m.mainTextureOffset()});
      if (texture != 0) glBindTexture(GL_TEXTURE_2D, texture);
      SetVec4(p["uFlags"], {texture != 0 ? 1.0f : 0.0f, m.lit ? 1.0f : 0.0f, m.fog ? 1.0f : 0.0f,
                            m.doubleSided ? 1.0f : 0.0f});
      SetFog(p, m.fog);
      // A mirroring scale flips the winding; so do double-sided surfaces need no culling.
      const bool mirrored = glm::determinant(glm::mat3(item->model)) < 0.0f;
      if (m.doubleSided) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(mirrored ? GL_CCW : GL_CW);
      }
      glBindVertexArray(gpu->vertexArray);
      glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
      ++stats_.drawCalls;
      stats_.triangles += gpu->indexCount / 3;
    }
    // The last mesh may have left culling off or the winding reversed, and the sky, lines and next
    // camera rely on the usual state.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
  }

  // Uploads and draws what DrawLines or DrawParticles put in the shared batch, in one draw call.
  // Culling is off because the flat strips and quads may face either way; an empty batch costs no
  // GL calls.
  void DrawBatch(Renderer::Gl& gl) {
    if (gl.batch.indices.empty()) return;
    glDisable(GL_CULL_FACE);
    Program& p = gl.unlit;
    glUseProgram(p.id());
    SetMat4(p["uViewProjection"], viewProjection_);
    SetVec3(p["uEye"], eye_);
    SetFog(p, true);
    // Upload has to leave the stream's vertex array bound, since the draw below binds none.
    gl.colorStream.Upload(gl.batch.vertices.data(), gl.batch.vertices.size() * sizeof(ColorVertex),
                          gl.batch.indices);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(gl.batch.indices.size()), GL_UNSIGNED_INT,
                   nullptr);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(gl.batch.indices.size() / 3);
    glEnable(GL_CULL_FACE);
  }

  void DrawLines(Renderer::Gl& gl) {
    // The batch is shared with the particles and keeps its contents after drawing, so both users
    // empty it first.
    gl.batch.Clear();
    for (const LineItem& item : scene_.lines) {
      if ((item.layerBit & mask_) == 0) continue;
      AppendLine(gl.batch, item.points, item.line->loop, item.line->width, item.line->color, eye_);
    }
    DrawBatch(gl);
  }

  void DrawParticles(Renderer::Gl& gl, const Camera& camera) {
    gl.batch.Clear();
    // The camera's own axes, along which the particle quads are spread so that they face the view.
    const glm::vec3 right = camera.transform().right();
    const glm::vec3 up = camera.transform().up();
    const Frustum frustum = Frustum::FromViewProjection(viewProjection_);
    for (const ParticleItem& item : scene_.particles) {
      if ((item.layerBit & mask_) == 0) continue;
      const glm::vec3 center(item.sphere);
      if (!frustum.IntersectsSphere(center, item.sphere.w)) continue;
      // Compares the near edge of the bounds with the view distance: a centre at 90 m with a
      // radius of 15 m still passes a limit of 80 m. Systems rejected here are not asked for their
      // particles.
      if (glm::length(center - eye_) - item.sphere.w > item.system->settings.viewDistance) continue;
      AppendParticles(gl.batch, item.system->particles(), item.system->settings, eye_, right, up);
    }
    DrawBatch(gl);
  }

  RenderStats& stats_;
  const SceneContents& scene_;
  const Atmosphere& look_;
  glm::mat4 viewProjection_{1.0f};
  glm::vec3 eye_{0.0f};
  std::uint32_t mask_ = 0;
  bool fog_ = true;
};

// The cameras that draw to the screen, into the bound framebuffer of `size` pixels, cleared
// first unless the first of them clears all of it itself.
void DrawScreenCameras(Renderer::Gl& gl, CameraPass& pass,
                       const std::vector<const Camera*>& cameras, const glm::ivec2& size,
                       bool covered) {
  if (!covered) {
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (const Camera* camera : cameras) {
    if (camera->targetTexture == nullptr) pass.Draw(gl, *camera, size);
  }
}

}  // namespace

// Draws and presents one frame. Stats build up in stats_ and become lastStats_ at the end, which
// is also how the next frame notices a change of size or samples.
void Renderer::Render() {
  Gl& gl = *gl_;
  stats_ = {};
  const SceneContents scene = CollectScenes(engine_);
  const Atmosphere look = scene.settings != nullptr
                              ? scene.settings->atmosphere
                              : Atmosphere::ForEnvironment(Environment::Jungle);
  const engine::DisplayState& display = engine_.display();
  const auto& levels = engine::QualityLevels();
  // The clamp allows indices 0 to 3, so the table needs at least four levels.
  const engine::QualityLevel& quality =
      levels[static_cast<std::size_t>(std::clamp(display.qualityLevel, 0, 3))];
  // A window with no area still counts as one pixel, so no target or viewport gets a size of zero.
  const glm::ivec2 windowSize{std::max(1, display.window.width),
                              std::max(1, display.window.height)};
  const glm::ivec2 viewSize = ViewSize(display);
  const float scale = applyResolutionScale_ ? quality.resolutionScale : 1.0f;
  // A view of 1920x1080 at a scale of 0.75 is drawn at 1440x810; a tiny one never falls below one
  // pixel.
  const glm::ivec2 renderSize =
      glm::max(glm::ivec2(glm::round(glm::vec2(viewSize) * scale)), glm::ivec2(1));
  // Takes the smallest of the quality level, the renderer's own limit and the driver's maximum: 4
  // samples wanted with a limit of 0 gives 0, which turns MSAA off.
  const int samples = std::clamp(std::min(quality.msaaSamples, sampleLimit_), 0, gl.maxSamples);
  // Logs on change only; without the comparison this line would be written each frame.
  if (renderSize != lastStats_.renderSize || windowSize != lastStats_.windowSize ||
      samples != lastStats_.samples) {
    engine::Log::Info("renderer: 3D view " + std::to_string(renderSize.x) + "x" +
                      std::to_string(renderSize.y) + " with " + std::to_string(samples) +
                      " samples, window " + std::to_string(windowSize.x) + "x" +
                      std::to_string(windowSize.y));
  }
  stats_.windowSize = windowSize;
  stats_.renderSize = renderSize;
  stats_.samples = samples;

  CameraPass pass(stats_, scene, look);
  // Off-screen cameras come before the screen's, so that the overlays drawn later sample finished
  // textures.
  for (const Camera* camera : scene.cameras) {
    if (camera->targetTexture == nullptr) continue;
    const RenderTexture& texture = *camera->targetTexture;
    // Creates an empty entry the first time a texture is seen and finds the same target again in
    // later frames.
    auto& target = gl.cameraTargets[texture.id()];
    if (target == nullptr) target = std::make_unique<RenderTarget>();
    // Refreshed each time so that PruneCaches can tell when the last user of the texture has gone.
    gl.cameraTargetOwners[texture.id()] = camera->targetTexture;
    // A target that can't be made costs only this camera; the others still draw.
    if (!target->Ensure(texture.width(), texture.height(), 0, true)) continue;
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
    pass.Draw(gl, *camera, {texture.width(), texture.height()});
  }

  // A view at the window's size without MSAA needs no target of its own: drawing it straight
  // into the frame saves a software rasteriser a full-screen copy and a wait for the view to
  // finish before that copy may read it.
  const bool direct = samples == 0 && renderSize == windowSize && gl.windowHasDepth;
  const bool capture =
      captureFrames_ && direct && gl.composite.Ensure(windowSize.x, windowSize.y, 0, true);
  stats_.direct = direct;
  if (direct) {
    // With capture on, the frame is drawn into composite and then copied to the window, because
    // ReadLastFrame reads composite: a window's contents are not dependable after presenting.
    glBindFramebuffer(GL_FRAMEBUFFER, capture ? gl.composite.framebuffer() : 0);
    DrawScreenCameras(gl, pass, scene.cameras, renderSize, CoversTarget(scene.cameras));
    DrawOverlays(windowSize);
    if (capture) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      CopyToViewport(gl.composite.colorTexture(), windowSize);
    }
  } else {
    if (gl.scene.Ensure(renderSize.x, renderSize.y, samples, true)) {
      glBindFramebuffer(GL_FRAMEBUFFER, gl.scene.framebuffer());
      DrawScreenCameras(gl, pass, scene.cameras, renderSize, CoversTarget(scene.cameras));
    }
    Compose(renderSize, windowSize, samples);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Taken after all drawing, since meshes and textures are uploaded when a draw first asks for
  // them.
  stats_.uploads = gl.meshes.TakeUploadCount() + gl.textures.TakeUploadCount();
  ReportGlError();
  window_.Present();
  KeepFramesInFlight();
  lastStats_ = stats_;
  if (++frames_ % PruneEveryFrames == 0) PruneCaches();
}

// Tells whether the first camera that draws to the screen will clear the whole target, which
// spares DrawScreenCameras a second clear. A first camera that clears depth only, clears nothing
// or fills part of the target gives false, as does having no screen camera.
bool Renderer::CoversTarget(const std::vector<const Camera*>& cameras) {
  for (const Camera* camera : cameras) {
    if (camera->targetTexture != nullptr) continue;
    // The first screen camera clears its viewport itself when it fills the target.
    const bool clears = camera->clearFlags == CameraClearFlags::Skybox ||
                        camera->clearFlags == CameraClearFlags::SolidColor;
    return clears && camera->rect == glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
  }
  return false;
}

// Brings the finished 3D view to the window's size and draws the overlays over it. Overlays come
// after the scaling, so text and shapes stay sharp at any resolution scale.
void Renderer::Compose(const glm::ivec2& renderSize, const glm::ivec2& windowSize, int samples) {
  Gl& gl = *gl_;
  GLuint view = gl.scene.colorTexture();
  // A multisampled view is resolved by a blit at its own size before it can be sampled.
  if (samples > 0) {
    if (!gl.resolved.Ensure(renderSize.x, renderSize.y, 0, false)) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.scene.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.resolved.framebuffer());
    glBlitFramebuffer(0, 0, renderSize.x, renderSize.y, 0, 0, renderSize.x, renderSize.y,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    view = gl.resolved.colorTexture();
  }
  const bool capture = captureFrames_ && gl.composite.Ensure(windowSize.x, windowSize.y, 0, false);
  glBindFramebuffer(GL_FRAMEBUFFER, capture ? gl.composite.framebuffer() : 0);
  CopyToViewport(view, windowSize);
  DrawOverlays(windowSize);
  // Composite already holds the overlays, so the window gets a plain copy of the same picture.
  if (capture) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CopyToViewport(gl.composite.colorTexture(), windowSize);
  }
}

// Fills the bound framebuffer with a texture, scaled to the window's size. It sets all the state
// it depends on, since it runs after camera passes as well as overlays.
void Renderer::CopyToViewport(GLuint texture, const glm::ivec2& windowSize) {
  Gl& gl = *gl_;
  glViewport(0, 0, windowSize.x, windowSize.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(gl.present.id());
  glUniform1i(gl.present["uTexture"], 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(gl.emptyVertexArray);
  // No buffer is read: the shader makes three vertices from their number, and one oversized
  // triangle covers the viewport without a diagonal seam.
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Asks each source in turn for its shapes and draws them before asking the next, as the draw list
// and the vertex stream are reused. Scissor and blending are off again afterwards.
void Renderer::DrawOverlays(const glm::ivec2& windowSize) {
  Gl& gl = *gl_;
  if (overlays_.empty()) return;
  glViewport(0, 0, windowSize.x, windowSize.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Plain shapes and textured ones have programs of their own (a software rasteriser would
  // sample for every pixel behind a branch); the frame's values are set on both once.
  for (Program* p : {&gl.overlayTextured, &gl.overlay}) {
    glUseProgram(p->id());
    glUniform2f((*p)["uViewSize"], static_cast<float>(windowSize.x),
                static_cast<float>(windowSize.y));
    glUniform1i((*p)["uTexture"], 0);
  }
  // The loop above bound gl.overlay last, so this matches what GL has in use; DrawOverlayCommand
  // relies on it to skip needless switches.
  overlayProgram_ = gl.overlay.id();
  glActiveTexture(GL_TEXTURE0);
  // Walks a copy, so a source that adds or removes overlays while it is being filled can't upset
  // the loop; one added then waits for the next frame.
  for (OverlaySource* source : std::vector<OverlaySource*>(overlays_)) {
    overlayList_.Clear();
    source->FillOverlay(overlayList_, windowSize.x, windowSize.y);
    if (overlayList_.indices.empty() || overlayList_.vertices.empty()) continue;
    gl.overlayStream.Upload(overlayList_.vertices.data(),
                            overlayList_.vertices.size() * sizeof(UiVertex), overlayList_.indices);
    for (const UiDrawCommand& command : overlayList_.commands)
      DrawOverlayCommand(command, windowSize);
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

// Draws one range of the uploaded indices. The texture comes from a camera's target or the image
// cache, and its presence picks the program.
void Renderer::DrawOverlayCommand(const UiDrawCommand& command, const glm::ivec2& windowSize) {
  Gl& gl = *gl_;
  if (command.indexCount == 0) return;
  GLuint texture = 0;
  bool flip = false;
  if (command.texture != nullptr && command.texture->renderTargetId != 0) {
    auto found = gl.cameraTargets.find(command.texture->renderTargetId);
    // A render texture no camera has drawn yet shows nothing rather than stale memory.
    if (found == gl.cameraTargets.end()) return;
    texture = found->second->colorTexture();
    // GL stores rendered rows bottom up while images start with the top row, so a camera's picture
    // has to be turned over when sampled.
    flip = true;
  } else if (command.texture != nullptr) {
    texture = gl.textures.Get(command.texture, false);
  }
  // Also takes the plain program when the cache returns 0, so the shape is drawn without its
  // picture.
  Program& program = texture != 0 ? gl.overlayTextured : gl.overlay;
  if (program.id() != overlayProgram_) {
    glUseProgram(program.id());
    overlayProgram_ = program.id();
  }
  if (texture != 0) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1f(program["uFlip"], flip ? 1.0f : 0.0f);
  }
  // A clip without width or height means no clipping at all, not an empty area. The other branch
  // has to switch the test off, or the previous command's box would still apply.
  if (command.clip.z > 0.0f && command.clip.w > 0.0f) {
    glEnable(GL_SCISSOR_TEST);
    const auto box = GlViewport(command.clip, windowSize.y);
    glScissor(box[0], box[1], std::max(0, box[2]), std::max(0, box[3]));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                 IndexOffset(command.firstIndex));
  ++stats_.drawCalls;
  stats_.triangles += static_cast<int>(command.indexCount / 3);
}

void Renderer::KeepFramesInFlight() {
  // The browser paces the frames itself, and WebGL allows no waiting on a fence.
#ifndef __EMSCRIPTEN__
  constexpr std::size_t MaxFramesInFlight = 1;
  // A frame that takes longer than this to draw is not waited for any further.
  constexpr GLuint64 FrameWaitLimitNs = 1'000'000'000;
  Gl& gl = *gl_;
  // A present need not wait for the frame to be drawn (an offscreen or software driver
  // returns at once), so the loop could queue frames faster than they are drawn and then
  // stall for all of them together. Waiting for the frame before last keeps one frame drawing
  // while the next is made, and every frame's time honest.
  gl.framesInFlight.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
  // The first frame leaves one fence and doesn't wait. The second makes it two, so the first
  // frame's fence is taken out and waited for.
  while (gl.framesInFlight.size() > MaxFramesInFlight) {
    GLsync oldest = gl.framesInFlight.front();
    gl.framesInFlight.pop_front();
    // glFenceSync returns null when it fails; there is nothing to wait for or delete then.
    if (oldest == nullptr) continue;
    // The flush bit sends queued commands to the driver first; a fence still sitting in the queue
    // could never be reached, and the wait would run to its limit.
    glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, FrameWaitLimitNs);
    glDeleteSync(oldest);
  }
#endif
}

// Frees the GPU side of things no longer in use. Render calls it after presenting, so a target
// whose texture has died may linger for up to 120 frames.
void Renderer::PruneCaches() {
  Gl& gl = *gl_;
  gl.meshes.Prune();
  gl.textures.Prune();
  std::erase_if(gl.cameraTargetOwners, [&gl](const auto& item) {
    if (!item.second.expired()) return false;
    // Both maps lose the entry together, so no target stays behind without an owner to expire.
    // Erasing here is fine because it is a different map from the one being walked.
    gl.cameraTargets.erase(item.first);
    return true;
  });
}

// Logs the first GL error and stays quiet afterwards, so a fault that repeats each frame can't
// flood the log. GL_INVALID_OPERATION, for example, appears as 0x0502.
void Renderer::ReportGlError() {
  const GLenum error = glGetError();
  if (error == GL_NO_ERROR || gl_->reportedGlError) return;
  gl_->reportedGlError = true;
  engine::Log::Error("renderer: GL error 0x" + [error] {
    char text[16];
    std::snprintf(text, sizeof(text), "%04X", error);
    return std::string(text);
  }());
}

// Reads the composite back from the GPU, which waits for its drawing to finish. The image is empty
// while capture is off, before the first frame, or when no composite exists.
Image Renderer::ReadLastFrame() const {
  Image image;
  const RenderTarget& composite = gl_->composite;
  if (!captureFrames_ || frames_ == 0 || composite.framebuffer() == 0) return image;
  image.width = composite.width();
  image.height = composite.height();
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, composite.framebuffer());
  // Rows are packed without padding, which the buffer's size and the row arithmetic below assume.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows run bottom up; images run top down.
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  // Swaps rows from both ends towards the middle. With a height of 5, rows 0 and 4 change places,
  // then 1 and 3, and row 2 stays; going the full height would swap them all back.
  for (int y = 0; y < image.height / 2; ++y) {
    std::swap_ranges(
        image.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
        image.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
        image.rgba.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - y) * row));
  }
  return image;
}

}  // namespace trailhead::render
