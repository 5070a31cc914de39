#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/ui_draw_list.h"

namespace trailhead::render {

/// A mesh's GL buffers.
struct GpuMesh {
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLsizei indexCount = 0;
  std::uint64_t version = 0;
  std::weak_ptr<const Mesh> owner;
};

/// Uploads shared meshes once per version and frees the buffers of meshes nobody holds any
/// more. Main thread, context current; destroy before the context.
class MeshCache {
 public:
  MeshCache() = default;
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;
  ~MeshCache();
  /// The buffers for `mesh`, uploaded now if new or changed; nullptr for an empty mesh.
  const GpuMesh* Get(const std::shared_ptr<const Mesh>& mesh);
  /// Frees the buffers of meshes that have been destroyed.
  void Prune();
  /// Uploads since the last call.
  int TakeUploadCount() { return std::exchange(uploads_, 0); }

 private:
  std::unordered_map<const Mesh*, GpuMesh> entries_;
  int uploads_ = 0;
};

/// Uploads shared textures once per version. Main thread, context current.
class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();
  /// The GL texture for `texture` with repeating or clamped edges; 0 when it has no pixels.
  GLuint Get(const std::shared_ptr<const UiTexture>& texture, bool repeat);
  /// Frees the textures of owners that have been destroyed.
  void Prune();
  /// Uploads since the last call.
  int TakeUploadCount() { return std::exchange(uploads_, 0); }

 private:
  struct Entry {
    GLuint id = 0;
    std::uint64_t version = 0;
    std::weak_ptr<const UiTexture> owner;
  };
  struct Key {
    const UiTexture* texture;
    bool repeat;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return std::hash<const void*>()(key.texture) ^ (key.repeat ? 1u : 0u);
    }
  };
  std::unordered_map<Key, Entry, KeyHash> entries_;
  int uploads_ = 0;
};

/// A framebuffer with a colour and an optional depth attachment. Without samples the colour
/// is a texture that can be sampled (render textures) and read back; with samples both are
/// multisampled renderbuffers that are resolved by a blit. Main thread, context current.
class RenderTarget {
 public:
  RenderTarget() = default;
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  ~RenderTarget();
  /// (Re)creates the attachments when the size or the sample count changed. False (logged
  /// once) when the framebuffer is incomplete.
  bool Ensure(int width, int height, int samples, bool depth);
  /// The GL names and the size of the current attachments; 0 before Ensure.
  GLuint framebuffer() const { return framebuffer_; }
  GLuint colorTexture() const { return colorTexture_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }

 private:
  void Release();
  GLuint framebuffer_ = 0;
  GLuint colorTexture_ = 0;
  GLuint colorBuffer_ = 0;
  GLuint depthBuffer_ = 0;
  int width_ = 0;
  int height_ = 0;
  int samples_ = 0;
  bool depth_ = false;
  bool complete_ = false;
  bool reported_ = false;
};

/// One vertex attribute of a streamed layout.
struct AttributeLayout {
  GLuint location;
  GLint components;
  std::size_t offset;
};

/// Geometry rebuilt every frame (lines, particles, the overlay): one vertex array whose
/// buffers are refilled in place. Main thread, context current.
class StreamGeometry {
 public:
  /// A vertex array for vertices of `stride` bytes with these float attributes.
  StreamGeometry(std::size_t stride, std::vector<AttributeLayout> attributes);
  StreamGeometry(const StreamGeometry&) = delete;
  StreamGeometry& operator=(const StreamGeometry&) = delete;
  ~StreamGeometry();
  /// Uploads the vertices and indices and leaves the vertex array bound.
  void Upload(const void* vertices, std::size_t vertexBytes,
              const std::vector<std::uint32_t>& indices);

 private:
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  std::size_t vertexCapacity_ = 0;
  std::size_t indexCapacity_ = 0;
};

}  // namespace trailhead::render
