// Arbitrary bytes for the reader of the links document of the cross-promotion: every input
// is read or refused without a crash, and a refusal always says why.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "promo/credentials.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trailhead;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto record = promo::Credentials::Parse(text, "fuzz", &error);
  // Either a record or a reason, never both and never neither.
  if (record.has_value() == !error.empty()) __builtin_trap();
  return 0;
}
