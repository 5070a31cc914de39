#include "platform/net/image_decoder.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <zlib.h>

#include <cstdint>
#include <string>

#include "tests/net/image_fixtures.h"

namespace trailhead::testing {
namespace {

using net::ImageLimits;

std::string JpegBytes(const render::Image& image) {
  std::string out;
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
      },
      &out, image.width, image.height, 4, image.rgba.data(), 90);
  return out;
}

std::string Be32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A chunk as a forger writes it: `length` may claim more than `data` holds.
std::string Chunk(const std::string& type, const std::string& data,
                  std::uint32_t length = UINT32_MAX) {
  const std::string body = type + data;
  const auto crc =
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return Be32(length == UINT32_MAX ? static_cast<std::uint32_t>(data.size()) : length) + body +
         Be32(static_cast<std::uint32_t>(crc));
}

// A 16 x 16 RGBA PNG around the given chunks.
std::string PngAround(const std::string& chunks) {
  const std::string ihdr = Be32(16) + Be32(16) + std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + chunks + Chunk("IEND", "");
}

std::string Deflated(const std::string& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  out.resize(size);
  return out;
}

TEST(ImageDecoder, APngDecodesToRgbaTopRowFirst) {
  const render::Image source = SolidImage(5, 3, 200);
  std::string error;
  const auto texture = net::DecodeImageTexture(PngBytes(source), {}, &error);
  ASSERT_NE(texture, nullptr) << error;
  EXPECT_EQ(texture->image.width, 5);
  EXPECT_EQ(texture->image.height, 3);
  EXPECT_EQ(texture->image.rgba, source.rgba);
  EXPECT_TRUE(texture->smooth);
}

TEST(ImageDecoder, AHandMadePngDecodesSoTheForgeriesBelowDifferOnlyInTheirFault) {
  std::string error;
  const auto texture = net::DecodeImageTexture(
      PngAround(Chunk("IDAT", Deflated(std::string(1040, '\0')))), {}, &error);
  ASSERT_NE(texture, nullptr) << error;
  EXPECT_EQ(texture->image.width, 16);
}

TEST(ImageDecoder, AJpegDecodesAtItsSize) {
  const std::string jpeg = JpegBytes(SolidImage(40, 24, 128));
  std::string error;
  const auto header = net::CheckImageHeader(jpeg, {}, &error);
  ASSERT_TRUE(header) << error;
  EXPECT_EQ(header->width, 40);
  EXPECT_EQ(header->height, 24);
  const auto texture = net::DecodeImageTexture(jpeg, {}, &error);
  ASSERT_NE(texture, nullptr) << error;
  EXPECT_EQ(texture->image.rgba.size(), 40u * 24u * 4u);
}

TEST(ImageDecoder, RefusedBytesGiveAClearReasonAndNoTexture) {
  const std::string png = PngBytes(SolidImage(64, 64, 10));
  struct Case {
    const char* name;
    std::string bytes;
    ImageLimits limits;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", {}, "not a PNG or JPEG"},
      {"text", "<html>Moved</html>", {}, "not a PNG or JPEG"},
      {"gif", "GIF89a\x01\x00\x01\x00", {}, "not a PNG or JPEG"},
      {"truncated", png.substr(0, png.size() / 2), {}, "cut short"},
      {"no end", png.substr(0, png.size() - 12), {}, "cut short before its IEND"},
      {"signature only", png.substr(0, 12), {}, "ends inside its header"},
      {"huge claim", WithDeclaredSize(png, 30000, 30000), {}, "over the limit"},
      {"zero size", WithDeclaredSize(png, 0, 64), {}, "declares a size"},
      {"tiny file, big claim", WithDeclaredSize(png, 4000, 4000), {}, "cannot hold"},
      {"over the side limit", png, {.maxSide = 32, .maxPixels = 1u << 20}, "over the limit"},
      {"over the pixel limit", png, {.maxSide = 4096, .maxPixels = 1000}, "over the limit"},
      {"a chunk claiming a gigabyte",
       PngAround(Chunk("IDAT", Deflated(std::string(1040, '\0')), 1u << 30)),
       {},
       "cut short"},
      {"a deflate bomb",
       PngAround(Chunk("IDAT", Deflated(std::string(1 << 20, '\0')))),
       {},
       "inflates past"},
      {"corrupt image data", PngAround(Chunk("IDAT", "not deflate at all")), {}, "corrupt"},
      {"no image data", PngAround(""), {}, "no image data"},
      {"jpeg without a frame", std::string("\xff\xd8\xff\xd9", 4), {}, "JPEG"},
      {"jpeg huge claim",
       std::string("\xff\xd8\xff\xc0\x00\x11\x08\x75\x30\x75\x30\x03", 12),
       {},
       "over the limit"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(net::DecodeImageTexture(c.bytes, c.limits, &error), nullptr) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace trailhead::testing
