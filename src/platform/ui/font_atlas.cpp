/*
 * Reads a TrueType file through stb_truetype and rasterises a fixed set of its glyphs into one
 * texture. FontFace keeps the file's bytes and answers glyph, advance and kerning queries through
 * caches that const methods fill. FontAtlas::Bake asks the face which extra symbols it has,
 * retries the pack on a growing canvas until the glyphs fit, then turns the coverage into an RGBA
 * texture and the packed rects into BakedGlyph records. The finished atlas holds no reference to
 * the face it came from.
 */
#include "platform/ui/font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/engine/log.h"
#include "platform/ui/utf8.h"

namespace trailhead::ui {
namespace {

constexpr int MaxAtlasSide = 4096;
constexpr int WhiteRows = 4;  // an opaque strip under the glyphs, for untextured quads

// An unreadable file and an empty one both give an empty vector, which Load reports as a font that
// was not found.
std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct PackResult {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> coverage;
  std::vector<std::vector<stbtt_packedchar>> chars;
};

// A side length to start from, so that most bakes pack at the first try.
glm::ivec2 FirstGuess(int pixelSize, std::size_t glyphs) {
  // Estimates one glyph's cell from the em size, plus two pixels each way, then adds a tenth for
  // packing waste. At 16 px with 191 glyphs a cell is 11.92 × 22, about 262 pixels, so some 55,100
  // are needed: 128 × 128 grows to 256 × 128, then 256 × 256 (65,536) is enough.
  const float cell = (0.62f * static_cast<float>(pixelSize) + 2.0f) *
                     (1.25f * static_cast<float>(pixelSize) + 2.0f);
  const float needed = cell * static_cast<float>(glyphs) * 1.1f;
  glm::ivec2 size(128, 128);
  while (static_cast<float>(size.x) * static_cast<float>(size.y) < needed) {
    if (size.x <= size.y) {
      size.x *= 2;
    } else {
      size.y *= 2;
    }
  }
  return size;
}

// Makes one attempt at the size already set in `result`, whose `chars` must have one entry per
// range. False means the caller should enlarge the canvas and call again; the buffers and the
// pointers in `ranges` are set up afresh by that call.
bool TryPack(const FontFace& face, int pixelSize, std::vector<stbtt_pack_range>& ranges,
             PackResult& result) {
  result.coverage.assign(
      static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height), 0);
  stbtt_pack_context context;
  if (stbtt_PackBegin(&context, result.coverage.data(), result.width, result.height, result.width,
                      1, nullptr) == 0)
    return false;
  stbtt_PackSetSkipMissingCodepoints(&context, 1);
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    result.chars[i].assign(static_cast<std::size_t>(ranges[i].num_chars), stbtt_packedchar{});
    // stb writes the glyph rects straight into these vectors, so they must not be resized before
    // the pack is done.
    ranges[i].chardata_for_range = result.chars[i].data();
    // STBTT_POINT_SIZE makes the size mean em height rather than ascent to descent. Load scales
    // its metrics by the em too, so advances times the pixel size agree with the baked boxes.
    ranges[i].font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
  }
  const int packed = stbtt_PackFontRanges(&context, face.data().data(), 0, ranges.data(),
                                          static_cast<int>(ranges.size()));
  stbtt_PackEnd(&context);
  return packed != 0;
}

std::shared_ptr<render::UiTexture> MakeTexture(const PackResult& pack) {
  auto texture = std::make_shared<render::UiTexture>();
  render::Image& image = texture->image;
  image.width = pack.width;
  image.height = pack.height + WhiteRows;
  // Filling everything with 255 makes the colour white throughout and the extra bottom rows
  // opaque; the loop below then overwrites alpha for the glyph area alone. Indices match because
  // both buffers have the same width and the glyphs start at row 0.
  image.rgba.assign(
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 255);
  for (std::size_t i = 0; i < pack.coverage.size(); ++i) image.rgba[i * 4 + 3] = pack.coverage[i];
  texture->smooth = true;
  return texture;
}

}  // namespace

// --------------------------------------------------------------------------------------
// FontFace

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Load(const std::string& path) {
  std::unique_ptr<FontFace> face(new FontFace());
  face->path_ = path;
  // stbtt_fontinfo points into this buffer instead of copying it, so the bytes must stay unchanged
  // for as long as the face lives.
  face->data_ = ReadFile(path);
  if (face->data_.empty()) {
    engine::Log::Error("font not found: " + path);
    return nullptr;
  }
  face->info_ = std::make_unique<stbtt_fontinfo>();
  const int offset = stbtt_GetFontOffsetForIndex(face->data_.data(), 0);
  if (offset < 0 || stbtt_InitFont(face->info_.get(), face->data_.data(), offset) == 0) {
    engine::Log::Error("not a TrueType font: " + path);
    return nullptr;
  }
  // The scale that maps one em to 1.0: in a font with 2048 units per em, an ascent of 1536 is
  // stored as 0.75.
  face->emScale_ = stbtt_ScaleForMappingEmToPixels(face->info_.get(), 1.0f);
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  stbtt_GetFontVMetrics(face->info_.get(), &ascent, &descent, &lineGap);
  face->ascent_ = static_cast<float>(ascent) * face->emScale_;
  face->descent_ = static_cast<float>(descent) * face->emScale_;
  face->lineGap_ = static_cast<float>(lineGap) * face->emScale_;
  // -1 marks an entry not looked up yet. Zero cannot serve, since it is the valid answer for a
  // missing glyph.
  face->latinGlyphs_.fill(-1);
  return face;
}

// Code points below 256 use a flat array, the rest a hash map. Misses are cached as 0 too, so
// asking again for an absent symbol does not search the font again.
int FontFace::GlyphIndex(char32_t codepoint) const {
  if (codepoint < latinGlyphs_.size()) {
    int& cached = latinGlyphs_[codepoint];
    if (cached < 0) cached = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint));
    return cached;
  }
  auto found = otherGlyphs_.find(codepoint);
  if (found != otherGlyphs_.end()) return found->second;
  const int glyph = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint));
  otherGlyphs_.emplace(codepoint, glyph);
  return glyph;
}

float FontFace::Advance(int glyph) const {
  auto found = advances_.find(glyph);
  if (found != advances_.end()) return found->second;
  int advance = 0;
  int bearing = 0;
  stbtt_GetGlyphHMetrics(info_.get(), glyph, &advance, &bearing);
  const float value = static_cast<float>(advance) * emScale_;
  advances_.emplace(glyph, value);
  return value;
}

float FontFace::Kerning(int left, int right) const {
  // Packs the ordered pair into one key, left glyph in the high half: (3, 5) becomes
  // 0x0000000300000005, distinct from (5, 3). Going through uint32_t stops sign extension from
  // spilling into the other half.
  const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(left)) << 32) |
                            static_cast<std::uint32_t>(right);
  auto found = kerning_.find(key);
  if (found != kerning_.end()) return found->second;
  const float value =
      static_cast<float>(stbtt_GetGlyphKernAdvance(info_.get(), left, right)) * emScale_;
  kerning_.emplace(key, value);
  return value;
}

// --------------------------------------------------------------------------------------
// FontAtlas

const std::vector<char32_t>& FontAtlas::ExtraCodepoints() {
  static const std::vector<char32_t> extra{
      0x0152,
      0x0153,
      0x0160,
      0x0161,
      0x0178,
      0x017D,
      0x017E,
      0x0192,  // the Windows Latin set
      0x2013,
      0x2014,
      0x2018,
      0x2019,
      0x201C,
      0x201D,
      0x2020,
      0x2021,  // dashes, quotes
      0x2022,
      0x2026,
      0x2030,
      0x2039,
      0x203A,
      0x20AC,
      0x2122,  // • … ‰ ‹ › € ™
      0x2190,
      0x2191,
      0x2192,
      0x2193,
      0x21BB,  // arrows, ↻
      0x2212,
      0x221E,
      0x2248,
      0x2260,
      0x2264,
      0x2265,  // − ∞ ≈ ≠ ≤ ≥
      0x25A0,
      0x25A1,
      0x25B2,
      0x25B6,
      0x25BC,
      0x25C0,
      0x25CB,
      0x25CF,  // shapes
      0x2600,
      0x2605,
      0x2606,
      0x265B,
      0x2665,
      0x266A,
      0x2699,  // ☀ ★ ☆ ♛ ♥ ♪ ⚙
      0x2713,
      0x2714,
      0x2716,
      0x2717,
      0x2718,
      0x271A,  // ✓ ✔ ✖ ✗ ✘ ✚
      ReplacementCharacter,
  };
  return extra;
}

std::unique_ptr<FontAtlas> FontAtlas::Bake(const FontFace& face, int pixelSize) {
  // The clamped value is what pixelSize() later reports, so it can differ from the size asked for.
  pixelSize = std::clamp(pixelSize, 4, 256);
  // ranges[2] points into this vector, so it must be complete before data() is taken and must
  // outlive the last use of `ranges`.
  std::vector<int> extra;
  for (char32_t codepoint : ExtraCodepoints()) {
    if (face.HasGlyph(codepoint)) extra.push_back(static_cast<int>(codepoint));
  }
  // Zeroed ranges leave the code point array null, which marks the first two as consecutive runs:
  // 32 to 126 and 160 to 255. Their 95 and 96 characters make up the 191 passed to FirstGuess.
  std::vector<stbtt_pack_range> ranges(3, stbtt_pack_range{});
  ranges[0].first_unicode_codepoint_in_range = 32;
  ranges[0].num_chars = 95;
  ranges[1].first_unicode_codepoint_in_range = 160;
  ranges[1].num_chars = 96;
  ranges[2].array_of_unicode_codepoints = extra.data();
  ranges[2].num_chars = static_cast<int>(extra.size());

  PackResult pack;
  pack.chars.resize(ranges.size());
  const glm::ivec2 guess = FirstGuess(pixelSize, 191 + extra.size());
  pack.width = guess.x;
  pack.height = guess.y;
  while (!TryPack(face, pixelSize, ranges, pack)) {
    // Gives up only when both sides have reached the limit. Until then the shorter side doubles,
    // width first on a tie: 256 × 256, 512 × 256, 512 × 512.
    if (pack.width >= MaxAtlasSide && pack.height >= MaxAtlasSide) {
      engine::Log::Error("font atlas does not fit: " + face.path() + " at " +
                         std::to_string(pixelSize) + " px");
      return nullptr;
    }
    if (pack.width <= pack.height) {
      pack.width *= 2;
    } else {
      pack.height *= 2;
    }
  }

  std::unique_ptr<FontAtlas> atlas(new FontAtlas());
  atlas->pixelSize_ = pixelSize;
  auto texture = MakeTexture(pack);
  // Taken from the finished image, white rows included; dividing by the packed height alone would
  // shift the glyph rects vertically.
  const glm::vec2 textureSize(texture->image.width, texture->image.height);
  // Aims at the middle of the strip, two rows below the glyph area, so filtering does not blend in
  // glyph alpha. With a packed height of 256, v is 258 / 260.
  atlas->whiteUv_ = {0.5f, (static_cast<float>(pack.height) + WhiteRows * 0.5f) / textureSize.y};
  atlas->texture_ = std::move(texture);
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    for (int i = 0; i < ranges[r].num_chars; ++i) {
      const auto codepoint =
          static_cast<char32_t>(ranges[r].array_of_unicode_codepoints != nullptr
                                    ? ranges[r].array_of_unicode_codepoints[i]
                                    : ranges[r].first_unicode_codepoint_in_range + i);
      if (!face.HasGlyph(codepoint)) continue;
      const stbtt_packedchar& c = pack.chars[r][static_cast<std::size_t>(i)];
      BakedGlyph glyph;
      glyph.uvMin = glm::vec2(c.x0, c.y0) / textureSize;
      glyph.uvMax = glm::vec2(c.x1, c.y1) / textureSize;
      glyph.boxMin = {c.xoff, c.yoff};
      glyph.boxMax = {c.xoff2, c.yoff2};
      atlas->glyphs_[codepoint] = glyph;
    }
  }
  // Runs once the map is filled. unordered_map keeps its elements in place, so these pointers hold
  // as long as no entry is erased.
  for (const auto& [codepoint, glyph] : atlas->glyphs_) {
    if (codepoint < atlas->latin_.size()) atlas->latin_[codepoint] = &glyph;
  }
  return atlas;
}

const BakedGlyph* FontAtlas::Find(char32_t codepoint) const {
  if (codepoint < latin_.size()) return latin_[codepoint];
  auto found = glyphs_.find(codepoint);
  return found != glyphs_.end() ? &found->second : nullptr;
}

}  // namespace trailhead::ui
