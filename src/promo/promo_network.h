#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/debug_extensions.h"

#include "platform/net/http_client.h"
#include "platform/render/ui_draw_list.h"

namespace trailhead::promo {

/// Whether the platform reports any network reachability. Main thread.
bool Reachable();

/// Whether a link from a promotion document may be kept and opened: http, https or market,
/// without control characters. Anything else (a file, a shell command, javascript) is data
/// that must never reach the opener.
bool IsAllowedLink(const std::string& link);

/// `text` cut to 200 bytes with its control characters replaced, for a log line that must not
/// carry a document's terminal escapes.
std::string Printable(const std::string& text);

/// Opens a promoted game's store page through the platform's opener (on a desktop a store-app
/// link opens once, as its web page). A link that is not allowed is logged with `who` and
/// ignored. Main thread.
void OpenPromotedLink(const std::string& link, const std::string& who);

/// The running engine's HTTP client; logs once per call when there is none. Main thread.
net::HttpClient* PromoHttpClient(const std::string& who);

/// A request for the document at `url`, or nullptr when the network is unreachable or no HTTP
/// client runs (the second logged with `who`). Main thread.
std::shared_ptr<net::HttpRequest> RequestPromoDocument(const std::string& url,
                                                       const std::string& who);

/// The picture of a finished image request, or nullptr with the request's error text in
/// `error`.
std::shared_ptr<render::UiTexture> PictureFromRequest(const net::HttpRequest& request,
                                                      std::string* error);

/// The record a finished document request holds, read with `Record::Parse`; drops the body.
/// A failed transfer logs its error text, a body that does not read logs "`who`: reason" as an
/// error; either way there is no record.
template <typename Record>
std::optional<Record> RecordFromRequest(std::shared_ptr<net::HttpRequest>& request,
                                        const std::string& url, const std::string& who) {
  if (request->result() != net::HttpResult::Success) {
    foundation::DebugExtensions::Log(request->error());
    return std::nullopt;
  }
  std::string error;
  std::optional<Record> record = Record::Parse(request->text(), url, &error);
  request.reset();
  if (!record) foundation::DebugExtensions::LogError(who + ": " + error);
  return record;
}

}  // namespace trailhead::promo
