/*
 * Owns the OpenGL objects behind meshes, textures, offscreen targets and geometry that changes
 * often. The two caches look entries up by the address of the shared source, hold it weakly and
 * compare versions to decide when to upload; Prune frees entries whose source is gone.
 * RenderTarget rebuilds its framebuffer when the requested settings change, and StreamGeometry
 * refills buffers that grow on demand. The GL context must be current for all of this, destructors
 * included.
 */
#include "platform/render/gl_resources.h"

#include <array>
#include <cstddef>

#include "platform/engine/log.h"

namespace trailhead::render {
namespace {

// With a buffer bound, glVertexAttribPointer takes a byte offset into it, passed as a pointer.
const void* ByteOffset(std::size_t offset) { return reinterpret_cast<const void*>(offset); }

void FreeMesh(GpuMesh& mesh) {
  glDeleteVertexArrays(1, &mesh.vertexArray);
  glDeleteBuffers(1, &mesh.vertexBuffer);
  glDeleteBuffers(1, &mesh.indexBuffer);
  // Resetting the names to zero makes Upload generate new ones if the entry is used again.
  // Deleting the name zero is ignored by GL.
  mesh = {};
}

void Upload(GpuMesh& gpu, const Mesh& mesh) {
  // Names are generated once; a later version of the mesh refills the same buffers.
  if (gpu.vertexArray == 0) {
    glGenVertexArrays(1, &gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
  }
  // The vertex array must be bound first, because it records the index buffer binding and the
  // attribute layout set below.
  glBindVertexArray(gpu.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  constexpr GLsizei stride = sizeof(Vertex);
  // Each entry is location, float count and byte offset. The locations must match the inputs of
  // the shaders that draw these meshes.
  const std::array<AttributeLayout, 4> layout{{{0, 3, offsetof(Vertex, position)},
                                               {1, 3, offsetof(Vertex, normal)},
                                               {2, 4, offsetof(Vertex, color)},
                                               {3, 2, offsetof(Vertex, uv)}}};
  for (const AttributeLayout& attribute : layout) {
    glEnableVertexAttribArray(attribute.location);
    glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, GL_FALSE, stride,
                          ByteOffset(attribute.offset));
  }
  // Unbound so that a later index buffer binding cannot alter this mesh's vertex array.
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
  gpu.version = mesh.version();
}

}  // namespace

MeshCache::~MeshCache() {
  for (auto& [key, entry] : entries_) FreeMesh(entry);
}

const GpuMesh* MeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
  // Nothing to draw, so callers must expect nullptr.
  if (mesh == nullptr || mesh->indices.empty() || mesh->vertices.empty()) return nullptr;
  GpuMesh& entry = entries_[mesh.get()];
  // A mesh freed and another allocated at the same address must not reuse old buffers.
  if (entry.owner.lock() != mesh) {
    entry.owner = mesh;
    // A version the mesh is not expected to have, which forces the upload below.
    entry.version = ~std::uint64_t{0};
  }
  if (entry.vertexArray == 0 || entry.version != mesh->version()) {
    Upload(entry, *mesh);
    ++uploads_;
  }
  // Points into the cache, so it must not be used after Prune drops the entry.
  return &entry;
}

void MeshCache::Prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Expired means the last shared owner has gone. Without regular pruning, the buffers of dead
    // meshes would stay until the cache is destroyed.
    if (it->second.owner.expired()) {
      FreeMesh(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

TextureCache::~TextureCache() {
  for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.id);
}

GLuint TextureCache::Get(const std::shared_ptr<const UiTexture>& texture, bool repeat) {
  if (texture == nullptr) return 0;
  const Image& image = texture->image;
  // GL reads width * height * 4 bytes from the pointer, so a 64 x 32 image needs at least 8192.
  // Anything shorter yields 0, the name of no texture.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
    return 0;
  }
  // Wrapping is a property of the GL texture, so an image used both repeated and clamped gets two
  // entries.
  Entry& entry = entries_[Key{texture.get(), repeat}];
  if (entry.owner.lock() != texture) {
    entry.owner = texture;
    entry.version = 0;
  }
  // A hit returns without binding, whereas an upload leaves the texture bound; callers should bind
  // the result themselves.
  if (entry.id != 0 && entry.version == texture->version) return entry.id;
  if (entry.id == 0) glGenTextures(1, &entry.id);
  glBindTexture(GL_TEXTURE_2D, entry.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  // GL's default minifying filter expects mipmaps, and only level 0 is uploaded, so a filter
  // without them must be set. As this runs only on upload, a change to smooth shows up with the
  // next version.
  const GLint filter = texture->smooth ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  entry.version = texture->version;
  ++uploads_;
  return entry.id;
}

void TextureCache::Prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &colorTexture_);
  glDeleteRenderbuffers(1, &colorBuffer_);
  glDeleteRenderbuffers(1, &depthBuffer_);
  // A zero framebuffer name also makes the next Ensure rebuild, even at the same size.
  framebuffer_ = colorTexture_ = colorBuffer_ = depthBuffer_ = 0;
}

bool RenderTarget::Ensure(int width, int height, int samples, bool depth) {
  // An unchanged request returns the stored result, even a failed one, without retrying. The
  // framebuffer binding is left alone on this path.
  if (framebuffer_ != 0 && width == width_ && height == height_ && samples == samples_ &&
      depth == depth_) {
    return complete_;
  }
  Release();
  width_ = width;
  height_ = height;
  samples_ = samples;
  depth_ = depth;
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  // A multisampled target draws into a renderbuffer, which shaders cannot sample and which has to
  // be resolved by a blit. With zero samples the colour goes into a texture that can be read
  // directly, and the other name stays 0.
  if (samples > 0) {
    glGenRenderbuffers(1, &colorBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  } else {
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
  }
  if (depth) {
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    // Zero samples means ordinary storage here. The count must equal that of the colour
    // attachment, or the framebuffer would be incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  }
  complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Logged once per target, so repeated failures at changing sizes do not flood the log.
  if (!complete_ && !reported_) {
    reported_ = true;
    engine::Log::Error("renderer: incomplete framebuffer " + std::to_string(width) + "x" +
                       std::to_string(height) + " with " + std::to_string(samples) + " samples");
  }
  // A rebuild ends on the default framebuffer, so callers must bind this target before drawing
  // into it.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete_;
}

StreamGeometry::StreamGeometry(std::size_t stride, std::vector<AttributeLayout> attributes) {
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  // The vertex array remembers the buffer names and layout, so Upload can reallocate their storage
  // without describing the attributes again.
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  for (const AttributeLayout& attribute : attributes) {
    glEnableVertexAttribArray(attribute.location);
    glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, GL_FALSE,
                          static_cast<GLsizei>(stride), ByteOffset(attribute.offset));
  }
  glBindVertexArray(0);
}

StreamGeometry::~StreamGeometry() {
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
}

void StreamGeometry::Upload(const void* vertices, std::size_t vertexBytes,
                            const std::vector<std::uint32_t>& indices) {
  // Binding the vertex array also brings back its index buffer. The GL_ARRAY_BUFFER binding is not
  // part of it and has to be set separately.
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Growing reallocates; otherwise the buffer is refilled in place.
  if (vertexBytes > vertexCapacity_) {
    // Half as much again is reserved: 1000 bytes allocate 1500, so a following upload of 1400
    // needs no new storage.
    vertexCapacity_ = vertexBytes * 3 / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices);
  const std::size_t indexBytes = indices.size() * sizeof(std::uint32_t);
  if (indexBytes > indexCapacity_) {
    indexCapacity_ = indexBytes * 3 / 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity_), nullptr,
                 GL_STREAM_DRAW);
  }
  // The vertex array is still bound on return, and the index buffer with it.
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices.data());
}

}  // namespace trailhead::render
