// Addresses come from remote documents (promotion pictures and links): whatever they hold, the
// client either refuses them or hands libcurl an http, https or file address with no control
// characters or spaces in it.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/net/http_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  const std::string resolved = trailhead::net::HttpClient::ResolveAddress(url, "/srv/content");
  if (resolved.empty()) return 0;
  std::string scheme = resolved.substr(0, resolved.find(':'));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https" && scheme != "file") std::abort();
  for (unsigned char c : resolved)
    if (c < 0x20 || c == 0x7f || c == ' ') std::abort();
  if (resolved.rfind("file://", 0) == 0 &&
      (resolved.find('?') != std::string::npos || resolved.find('#') != std::string::npos))
    std::abort();
  return 0;
}
