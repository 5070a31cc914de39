/*
 * Turns the graphics of laid-out UI nodes into one list of vertices, indices and draw commands.
 * BeginNode loads the node's scale, origin, alpha, clip and spin, and the Add methods read its
 * clip and spin, so it has to run before them. Each of them picks or opens a command and then
 * appends its indices at the end of the list, which keeps a command's indices in one unbroken run.
 * Geometry joins the last command or none, so the drawing order stays the order of the calls.
 */
#include "platform/ui/draw_context.h"

#include "platform/ui/canvas.h"
#include "platform/ui/font_atlas.h"
#include "platform/ui/graphic.h"

namespace trailhead::ui {
namespace {

// An area, not a side length: a 200 by 4 line (800 pixels) may join, a 40 by 30 box (1200) may
// not.
constexpr float MaxJoinedSolidPixels = 32.0f * 32.0f;

}  // namespace

DrawContext::DrawContext(render::UiDrawList& list, FontLibrary& fonts)
    : list_(list), fonts_(fonts) {}

void DrawContext::BeginNode(const UiNode& node, const Canvas& canvas) {
  local_ = node.local;
  const float scale = canvas.scaleFactor();
  pixelsPerUnit_ = node.frame.scale * scale;
  // Window x = (origin.x + k.x * local.x) * s; window y = (H - origin.y - k.y * local.y) * s.
  origin_ = {node.frame.origin.x * scale, (canvas.size().y - node.frame.origin.y) * scale};
  alpha_ = node.alpha;
  spin_ = node.spin;
  spun_ = !spin_.identity();
  // Unclipped nodes all carry the same zero clip, so they compare equal in CommandFor and can
  // share a command.
  clip_ = node.clipped ? glm::vec4(node.clip.x, node.clip.y, node.clip.width, node.clip.height)
                       : glm::vec4(0.0f);
  clippedAway_ = node.clipped && node.clip.empty();
}

// Window y grows downwards, so local y is subtracted: with origin_.y at 600 and 2 pixels per unit,
// local y 50 lands at window y 500. The spin is not applied here but to the finished vertices.
glm::vec2 DrawContext::LocalToWindow(glm::vec2 local) const {
  return {origin_.x + pixelsPerUnit_.x * local.x, origin_.y - pixelsPerUnit_.y * local.y};
}

// The top edge, y + height in local units, has the smallest window y, so that corner becomes the
// window rect's origin.
Rect DrawContext::LocalToWindow(const Rect& local) const {
  const glm::vec2 topLeft = LocalToWindow(glm::vec2(local.x, local.y + local.height));
  return {topLeft.x, topLeft.y, local.width * pixelsPerUnit_.x, local.height * pixelsPerUnit_.y};
}

glm::vec4 DrawContext::FinalColor(const Graphic& graphic) const {
  glm::vec4 color = graphic.drawColor();
  color.a *= alpha_;
  return color;
}

// Looks at the last command only, since joining an earlier one would change what is drawn over
// what. The reference points into list_.commands and holds only until another command is appended.
// A new command's index count is left to the caller.
render::UiDrawCommand& DrawContext::CommandFor(
    const render::UiTexture* texture, const std::shared_ptr<const render::UiTexture>* owner) {
  if (!list_.commands.empty()) {
    render::UiDrawCommand& last = list_.commands.back();
    const bool sameClip = last.clip == clip_;
    if (sameClip && last.texture.get() == texture) return last;
  }
  render::UiDrawCommand command;
  // The command shares ownership of the texture, so the list can outlive the graphic's own
  // reference.
  if (owner != nullptr) command.texture = *owner;
  command.firstIndex = static_cast<std::uint32_t>(list_.indices.size());
  command.clip = clip_;
  list_.commands.push_back(std::move(command));
  return list_.commands.back();
}

// Needs a command in the list already, as the new indices are counted on the last one. Corners run
// from the top left, clockwise on screen.
void DrawContext::PushQuad(const Rect& px, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color) {
  const auto base = static_cast<std::uint32_t>(list_.vertices.size());
  list_.vertices.push_back({{px.x, px.y}, {uvMin.x, uvMin.y}, color});
  list_.vertices.push_back({{px.x + px.width, px.y}, {uvMax.x, uvMin.y}, color});
  list_.vertices.push_back({{px.x + px.width, px.y + px.height}, {uvMax.x, uvMax.y}, color});
  list_.vertices.push_back({{px.x, px.y + px.height}, {uvMin.x, uvMax.y}, color});
  if (spun_) {
    for (std::size_t i = base; i < list_.vertices.size(); ++i)
      list_.vertices[i].position = spin_.Apply(list_.vertices[i].position);
  }
  // Two triangles share the diagonal from corner 0 to corner 2: with base 8 the indices are 8, 9,
  // 10 and 8, 10, 11.
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(base + i);
  list_.commands.back().indexCount += 6;
}

void DrawContext::AddQuad(const std::shared_ptr<const render::UiTexture>& texture,
                          const Rect& pixels, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color) {
  if (texture == nullptr) {
    AddSolidQuad(pixels, color);
    return;
  }
  CommandFor(texture.get(), &texture);
  PushQuad(pixels, uvMin, uvMax, color);
}

void DrawContext::AddSolidQuad(const Rect& pixels, glm::vec4 color) {
  // A small quad joins the text before it through the atlas's white texels, a draw less; a
  // large one is worth a draw of its own, where its pixels are not sampled.
  const bool small = pixels.width * pixels.height <= MaxJoinedSolidPixels;
  if (small && !list_.commands.empty() && list_.commands.back().clip == clip_) {
    const render::UiTexture* current = list_.commands.back().texture.get();
    if (auto white = whiteTexels_.find(current);
        current != nullptr && white != whiteTexels_.end()) {
      // Both UV corners are the same white texel, so every pixel samples white and the vertex
      // colour comes through unchanged.
      PushQuad(pixels, white->second, white->second, color);
      return;
    }
  }
  CommandFor(nullptr, nullptr);
  PushQuad(pixels, glm::vec2(0.0f), glm::vec2(0.0f), color);
}

void DrawContext::AddGlyphQuad(const FontAtlas& atlas, const Rect& pixels, glm::vec2 uvMin,
                               glm::vec2 uvMax, glm::vec4 color) {
  // Remembers where this atlas is white, so that later solid quads and untextured triangles can
  // join its command. A texture already recorded keeps its entry.
  whiteTexels_.try_emplace(atlas.texture().get(), atlas.whiteUv());
  CommandFor(atlas.texture().get(), &atlas.texture());
  PushQuad(pixels, uvMin, uvMax, color);
}

void DrawContext::AddTriangles(const std::shared_ptr<const render::UiTexture>& texture,
                               std::span<const render::UiVertex> vertices,
                               std::span<const std::uint32_t> indices) {
  if (vertices.empty() || indices.empty()) return;
  // Taken before the insert: the caller's indices count from 0 and are shifted by this much.
  const auto base = static_cast<std::uint32_t>(list_.vertices.size());
  const glm::vec2* white = nullptr;
  // Unlike AddSolidQuad, this joins the atlas's command whatever the size of the triangles.
  if (texture == nullptr && !list_.commands.empty() && list_.commands.back().clip == clip_) {
    auto found = whiteTexels_.find(list_.commands.back().texture.get());
    if (found != whiteTexels_.end()) white = &found->second;
  }
  // The reference stays good to the end of the method, because only vertices and indices grow
  // below, not commands.
  render::UiDrawCommand& command =
      white != nullptr ? list_.commands.back()
                       : CommandFor(texture.get(), texture != nullptr ? &texture : nullptr);
  list_.vertices.insert(list_.vertices.end(), vertices.begin(), vertices.end());
  for (std::size_t i = base; i < list_.vertices.size(); ++i) {
    if (white != nullptr) list_.vertices[i].uv = *white;
    if (spun_) list_.vertices[i].position = spin_.Apply(list_.vertices[i].position);
  }
  for (std::uint32_t index : indices) list_.indices.push_back(base + index);
  command.indexCount += static_cast<std::uint32_t>(indices.size());
}

}  // namespace trailhead::ui
