/*
 * Checks that PNG and JPEG bytes held in memory decode to RGBA textures, and that bytes which
 * cannot or must not be decoded give no texture and a telling error. The test pictures are encoded
 * on the spot, and the broken ones are mostly cut or altered from a good PNG.
 */
#include "platform/net/image_decoder.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>

#include "tests/net/image_fixtures.h"

namespace trailhead::testing {
namespace {

using net::ImageLimits;

// stb hands over the encoded file in pieces, so the callback appends each one to the string passed
// as its context.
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

TEST(ImageDecoder, APngDecodesToRgbaTopRowFirst) {
  const render::Image source = SolidImage(5, 3, 200);
  std::string error;
  const auto texture = net::DecodeImageTexture(PngBytes(source), {}, &error);
  ASSERT_NE(texture, nullptr) << error;
  EXPECT_EQ(texture->image.width, 5);
  EXPECT_EQ(texture->image.height, 3);
  // PNG is lossless, so the pixels must match exactly; the JPEG test can compare sizes only.
  EXPECT_EQ(texture->image.rgba, source.rgba);
  EXPECT_TRUE(texture->smooth);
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
  // The two cases with their own limits isolate one rule each: the 64 by 64 picture breaks a side
  // limit of 32 with only 4096 pixels, then a limit of 1000 pixels with sides far below 4096. The
  // 4000 by 4000 claim must get past the default limits to be refused for the file's small size.
  // Literals with zero bytes need an explicit length to be kept whole.
  const Case cases[] = {
      {"empty", "", {}, "not a PNG or JPEG"},
      {"text", "<html>Moved</html>", {}, "not a PNG or JPEG"},
      {"gif", "GIF89a\x01\x00\x01\x00", {}, "not a PNG or JPEG"},
      {"truncated", png.substr(0, png.size() / 2), {}, "does not decode"},
      {"signature only", png.substr(0, 12), {}, "ends inside its header"},
      {"huge claim", WithDeclaredSize(png, 30000, 30000), {}, "over the limit"},
      {"zero size", WithDeclaredSize(png, 0, 64), {}, "declares a size"},
      {"tiny file, big claim", WithDeclaredSize(png, 4000, 4000), {}, "cannot hold"},
      {"over the side limit", png, {.maxSide = 32, .maxPixels = 1u << 20}, "over the limit"},
      {"over the pixel limit", png, {.maxSide = 4096, .maxPixels = 1000}, "over the limit"},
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
