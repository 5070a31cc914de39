/*
 * Checks a downloaded picture's header before decoding it into a texture. CheckImageHeader picks
 * the PNG or JPEG reader by signature; the reader reports the declared size and the fewest bytes
 * such a picture could take, and both are tested before DecodeImageTexture lets stb_image allocate
 * for the pixels. A refusal at either stage comes back as an empty result, with the reason in the
 * caller's string if one was given.
 */
#include "platform/net/image_decoder.h"

#include <stb_image.h>

#include <array>
#include <climits>
#include <cstring>

namespace trailhead::net {
namespace {

constexpr std::array<unsigned char, 8> PngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Deflate cannot expand its input by more than 1032 to 1; a little slack for the zlib frame.
constexpr std::uint64_t MaxDeflateRatio = 1100;

// The caller must have checked that four bytes exist from `at` on. Reading through unsigned char
// keeps a byte of 0x80 or more from being sign-extended over the higher bits.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

std::uint32_t BigEndian16(std::string_view bytes, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return (std::uint32_t{p[0]} << 8) | std::uint32_t{p[1]};
}

// Returns false in every case, so a reader can store its reason and refuse in one statement. With
// a null `error` only the reason is lost.
bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

// Channels per pixel for a colour type; 0 for a type PNG does not define.
int PngChannels(unsigned colourType) {
  switch (colourType) {
    case 0:
      return 1;  // grey
    case 2:
      return 3;  // RGB
    case 3:
      return 1;  // palette
    case 4:
      return 2;  // grey and alpha
    case 6:
      return 4;  // RGBA
    default:
      return 0;
  }
}

// Fills the declared size and the fewest bytes a file of that size can take.
bool ReadPngHeader(std::string_view bytes, ImageHeader* header, std::uint64_t* minimumBytes,
                   std::string* error) {
  // Signature, then the IHDR chunk: length, type, width, height, depth, colour type...
  if (bytes.size() < 8 + 8 + 13) return Fail(error, "the PNG ends inside its header");
  // IHDR must come first and is 13 bytes long, which is what lets the fields be read at fixed
  // offsets: width at 16, height at 20, depth at 24, colour type at 25.
  if (BigEndian32(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR")
    return Fail(error, "the PNG does not start with its IHDR chunk");
  const std::uint32_t width = BigEndian32(bytes, 16);
  const std::uint32_t height = BigEndian32(bytes, 20);
  const unsigned depth = static_cast<unsigned char>(bytes[24]);
  const unsigned colourType = static_cast<unsigned char>(bytes[25]);
  const int channels = PngChannels(colourType);
  if (channels == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
    return Fail(error, "the PNG declares an unknown pixel format");
  // ImageHeader holds ints, so a side above INT_MAX has to be refused before the casts below.
  if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
    return Fail(error, "the PNG declares a size of " + std::to_string(width) + " x " +
                           std::to_string(height));
  // The filtered rows the compressed stream must inflate to, at the least (interlacing only
  // adds to them): a file much smaller than that share of them is lying about its size.
  const std::uint64_t rowBytes = 1 + (std::uint64_t{width} * channels * depth + 7) / 8;
  // The extra byte in a row is its filter type. For 4096 x 4096 RGBA at 8 bits a row takes 1 +
  // 16384 bytes and the picture 67,112,960, so the file must have at least 61,011.
  const std::uint64_t rawBytes = rowBytes * height;
  *minimumBytes = rawBytes / MaxDeflateRatio;
  header->width = static_cast<int>(width);
  header->height = static_cast<int>(height);
  return true;
}

bool IsHuffmanFrame(unsigned marker) {
  // SOF0 to SOF3 and SOF5 to SOF7; C4 is a Huffman table, C8 reserved, C9 and up arithmetic.
  return marker >= 0xc0 && marker <= 0xc7 && marker != 0xc4;
}

// Walks from marker to marker until a frame header gives the size. A turn of the outer loop either
// returns or moves `at` on by at least two bytes, so the walk ends on any input.
bool ReadJpegHeader(std::string_view bytes, ImageHeader* header, std::uint64_t* minimumBytes,
                    std::string* error) {
  std::size_t at = 2;
  while (true) {
    // Markers may be padded with any number of 0xFF bytes.
    while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xff &&
           at + 1 < bytes.size() && static_cast<unsigned char>(bytes[at + 1]) == 0xff)
      ++at;
    if (at + 4 > bytes.size()) return Fail(error, "the JPEG ends before its frame header");
    if (static_cast<unsigned char>(bytes[at]) != 0xff)
      return Fail(error, "the JPEG's segments are malformed");
    const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
    if (marker == 0xd9 || marker == 0xda) return Fail(error, "the JPEG has no frame header");
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
      at += 2;  // stand-alone markers carry no length
      continue;
    }
    // The length counts its own two bytes but not the marker's two, hence the lower bound of 2
    // here and the step of 2 + length at the end of the loop.
    const std::uint32_t length = BigEndian16(bytes, at + 2);
    if (length < 2) return Fail(error, "the JPEG's segments are malformed");
    if (IsHuffmanFrame(marker)) {
      // The fixed part is length (2), precision (1), height (2), width (2) and component count
      // (1), 8 bytes together; `at + 9` is the end of the width, the last field read.
      if (at + 9 > bytes.size() || length < 8)
        return Fail(error, "the JPEG ends inside its frame header");
      const std::uint32_t height = BigEndian16(bytes, at + 5);
      const std::uint32_t width = BigEndian16(bytes, at + 7);
      if (width == 0 || height == 0)
        return Fail(error, "the JPEG declares a size of " + std::to_string(width) + " x " +
                               std::to_string(height));
      // Every 8 x 8 block of the finest component costs at least one bit of coded data.
      const std::uint64_t blocks = ((width + 7) / 8) * std::uint64_t{(height + 7) / 8};
      *minimumBytes = blocks / 8;
      header->width = static_cast<int>(width);
      header->height = static_cast<int>(height);
      return true;
    }
    // 0xCC carries arithmetic coding settings and is not a frame, so it is stepped over by its
    // length like a table.
    if (marker >= 0xc8 && marker <= 0xcf && marker != 0xcc)
      return Fail(error, "the JPEG uses a coding that is not supported");
    at += 2 + length;
  }
}

}  // namespace

std::optional<ImageHeader> CheckImageHeader(std::string_view bytes, const ImageLimits& limits,
                                            std::string* error) {
  ImageHeader header;
  std::uint64_t minimumBytes = 0;
  const bool png = bytes.size() >= PngSignature.size() &&
                   std::memcmp(bytes.data(), PngSignature.data(), PngSignature.size()) == 0;
  const bool jpeg = bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
                    static_cast<unsigned char>(bytes[1]) == 0xd8 &&
                    static_cast<unsigned char>(bytes[2]) == 0xff;
  if (!png && !jpeg) {
    Fail(error, "not a PNG or JPEG image (" + std::to_string(bytes.size()) + " bytes)");
    return std::nullopt;
  }
  if (!(png ? ReadPngHeader(bytes, &header, &minimumBytes, error)
            : ReadJpegHeader(bytes, &header, &minimumBytes, error)))
    return std::nullopt;
  const std::uint64_t pixels = std::uint64_t(header.width) * std::uint64_t(header.height);
  // Both limits are inclusive: with the defaults 4096 x 4096 passes and 4097 x 1 does not. The
  // sides are tested before the file's length, so an oversized picture is reported as such.
  if (header.width > limits.maxSide || header.height > limits.maxSide ||
      pixels > limits.maxPixels) {
    Fail(error, "the image declares " + std::to_string(header.width) + " x " +
                    std::to_string(header.height) + " pixels, over the limit of " +
                    std::to_string(limits.maxSide) + " a side and " +
                    std::to_string(limits.maxPixels) + " in all");
    return std::nullopt;
  }
  // stb_image takes the length as an int, so a longer buffer must be refused before
  // DecodeImageTexture casts it.
  if (bytes.size() < minimumBytes || bytes.size() > std::size_t{INT_MAX}) {
    Fail(error, "the image of " + std::to_string(bytes.size()) + " bytes cannot hold the " +
                    std::to_string(header.width) + " x " + std::to_string(header.height) +
                    " pixels it declares");
    return std::nullopt;
  }
  return header;
}

std::shared_ptr<render::UiTexture> DecodeImageTexture(std::string_view bytes,
                                                      const ImageLimits& limits,
                                                      std::string* error) {
  const std::optional<ImageHeader> header = CheckImageHeader(bytes, limits, error);
  if (!header) return nullptr;
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 asks for RGBA whatever the file holds, and the copy below counts on it; `channels`
  // receives the file's own count.
  stbi_uc* pixels =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                            static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (pixels == nullptr) {
    const char* reason = stbi_failure_reason();
    Fail(error, std::string("the image does not decode (") +
                    (reason != nullptr ? reason : "unknown reason") + ")");
    return nullptr;
  }
  // The limits were applied to the header's size, so a picture that decodes to another size is
  // dropped. The pixels belong to this function by now and must be freed on this path too.
  if (width != header->width || height != header->height) {
    stbi_image_free(pixels);
    Fail(error, "the decoded image's size differs from its header");
    return nullptr;
  }
  auto texture = std::make_shared<render::UiTexture>();
  texture->smooth = true;
  texture->image.width = width;
  texture->image.height = height;
  // The pixels are copied, so stb's buffer can be freed right after. The sides are widened before
  // multiplying, which keeps the product out of int.
  texture->image.rgba.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
  stbi_image_free(pixels);
  return texture;
}

}  // namespace trailhead::net
