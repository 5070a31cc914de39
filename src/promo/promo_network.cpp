/*
 * Shared helpers for fetching promotion documents and pictures and for opening promoted store
 * links. A fetch starts with a reachability check and a lookup of the running HTTP client, and its
 * finished request is turned into a picture or an error text. Links pass one allow check before
 * they reach the platform's opener, and document text is cleaned before it is logged.
 */
#include "promo/promo_network.h"

#include "foundation/debug_extensions.h"
#include "frontend/store_links.h"
#include "platform/engine/application.h"

namespace trailhead::promo {

bool Reachable() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool IsAllowedLink(const std::string& link) { return engine::Application::IsOpenableAddress(link); }

// The cast matters where char is signed: bytes from 0x80 up would be negative, count as below 0x20
// and be replaced, which would ruin UTF-8 text. An escape byte 0x1b becomes '?'.
std::string Printable(const std::string& text) {
  std::string shown = text.substr(0, 200);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return shown;
}

void OpenPromotedLink(const std::string& link, const std::string& who) {
  if (!IsAllowedLink(link)) {
    foundation::DebugExtensions::LogError(
        who + ": ignored a link that is not http, https or market: \"" + Printable(link) + "\"");
    return;
  }
  frontend::OpenLink(link);
}

net::HttpClient* PromoHttpClient(const std::string& who) {
  net::HttpClient* client = net::HttpClient::Current();
  if (client == nullptr) foundation::DebugExtensions::LogError(who + ": no HTTP client is running");
  return client;
}

std::shared_ptr<net::HttpRequest> RequestPromoDocument(const std::string& url,
                                                       const std::string& who) {
  // Being offline gives nullptr without a log line; the client is looked up, and its absence
  // logged, only when the network is reachable.
  if (!Reachable()) return nullptr;
  net::HttpClient* client = PromoHttpClient(who);
  return client != nullptr ? client->Get(url) : nullptr;
}

std::shared_ptr<render::UiTexture> PictureFromRequest(const net::HttpRequest& request,
                                                      std::string* error) {
  if (request.result() != net::HttpResult::Success) {
    // A picture that does not decode is told without its address; the log names it.
    const bool named = request.error().find(request.url()) != std::string::npos;
    *error = named ? request.error() : request.url() + ": " + request.error();
    return nullptr;
  }
  // The client decodes (and bounds) every picture off the main thread.
  if (request.texture() == nullptr) *error = request.url() + ": the answer holds no picture";
  // May be null even after a successful transfer; the error text has been set by then. On success
  // the error string is left untouched.
  return request.texture();
}

}  // namespace trailhead::promo
