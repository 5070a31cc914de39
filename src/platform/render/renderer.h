#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/engine.h"
#include "platform/render/ui_draw_list.h"

namespace trailhead::render {

class Camera;
class Window;

/// What the last frame cost.
struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int triangles = 0;
  int culled = 0;            // mesh renderers skipped by the view volumes
  int uploads = 0;           // meshes and textures sent to GL this frame (0 in a steady scene)
  glm::ivec2 renderSize{0};  // the 3D target, after the quality level's scale
  glm::ivec2 windowSize{0};
  int samples = 0;
  bool direct = false;  // the 3D view drawn straight into the frame, with no target of its own
};

/// Draws the loaded scenes' cameras, meshes, lines and particles with GL, then the overlays
/// on top at window resolution, and presents the frame. The 3D view goes into its own target
/// (the requested render size clamped to the window, times the quality level's scale, with
/// its MSAA), which is scaled to the window. Main thread; the window (and its context) must
/// outlive it, and the engine too.
class Renderer : public engine::FrameSystem {
 public:
  /// Builds the programs in the window's current context. nullptr, with the compiler's
  /// complaint in `error`, when a shader does not build.
  static std::unique_ptr<Renderer> Create(engine::Engine& engine, Window& window,
                                          std::string* error);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws and presents one frame.
  void Render() override;

  /// Adds a source drawn over the 3D view each frame, after those added before. The owner
  /// removes it before destroying it.
  void AddOverlay(OverlaySource* source);
  /// Stops drawing a source; unknown ones are ignored.
  void RemoveOverlay(OverlaySource* source);

  /// Caps the quality level's MSAA samples (the driver's own limit still applies). Starts
  /// unlimited, or at 0 on software rasterisers (llvmpipe), where resolving costs more than
  /// the rest of the frame.
  void SetSampleLimit(int samples) { sampleLimit_ = samples; }
  /// Whether the quality level's resolution scale applies. Starts on, or off on software
  /// rasterisers, where the view at the window's own size is drawn straight into the frame
  /// for less than a smaller view costs with the copy that scales it up.
  void SetApplyResolutionScale(bool apply) { applyResolutionScale_ = apply; }
  /// Keeps each finished frame in a target of its own as well as showing it, so that
  /// ReadLastFrame works after the loop has ended (the window's own buffer is undefined after
  /// a present). Costs one window-sized copy per frame; off by default.
  void SetCaptureFrames(bool capture) { captureFrames_ = capture; }
  /// The last presented frame at window size, RGBA, top row first; empty before the first
  /// frame, or without SetCaptureFrames.
  Image ReadLastFrame() const;
  /// What the last frame drew.
  const RenderStats& stats() const { return stats_; }

  /// The GL objects behind the renderer; defined where they are used.
  struct Gl;

 private:
  Renderer(engine::Engine& engine, Window& window);
  static bool CoversTarget(const std::vector<const Camera*>& cameras);
  void Compose(const glm::ivec2& renderSize, const glm::ivec2& windowSize, int samples);
  void CopyToViewport(unsigned texture, const glm::ivec2& windowSize);
  void DrawOverlays(const glm::ivec2& windowSize);
  void DrawOverlayCommand(const UiDrawCommand& command, const glm::ivec2& windowSize);
  void KeepFramesInFlight();
  void PruneCaches();
  void ReportGlError();

  engine::Engine& engine_;
  Window& window_;
  std::unique_ptr<Gl> gl_;
  std::vector<OverlaySource*> overlays_;
  UiDrawList overlayList_;
  RenderStats stats_;
  RenderStats lastStats_;
  long frames_ = 0;
  bool captureFrames_ = false;
  int sampleLimit_ = 1 << 16;
  bool applyResolutionScale_ = true;
  unsigned overlayProgram_ = 0;  // the program in use while the overlays are drawn
};

}  // namespace trailhead::render
