#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/net/image_decoder.h"

namespace trailhead::net {

/// How a request ended, in the categories the game's downloaders tell apart.
enum class HttpResult {
  InProgress,
  Success,
  /// No answer: the host could not be reached, the time ran out, too many redirects, a
  /// refused scheme.
  ConnectionError,
  /// The server answered with an error status (400 and above).
  ProtocolError,
  /// The answer could not be taken in: a body over its cap, an image that does not decode.
  DataProcessingError
};

/// What a body is for; each kind has its own size cap.
enum class BodyKind { Document, Image };

/// Bounds on everything that comes from outside.
struct HttpLimits {
  long connectTimeoutMs = 10'000;
  long totalTimeoutMs = 30'000;
  std::size_t documentCap = 1u << 20;  // 1 MiB: the flags and promotion documents are small
  std::size_t imageCap = 8u << 20;
  long maxRedirects = 5;
};

/// One GET. The client fills it on the main thread, between frames; a routine awaits
/// `isDone()`. Dropping every handle to a request still in flight cancels it.
class HttpRequest {
 public:
  const std::string& url() const { return url_; }
  BodyKind kind() const { return kind_; }
  bool isDone() const { return result_ != HttpResult::InProgress; }
  HttpResult result() const { return result_; }
  /// Empty on success; otherwise what went wrong, for the log.
  const std::string& error() const { return error_; }
  /// The HTTP status (0 for file addresses and for requests that got no answer).
  long responseCode() const { return responseCode_; }
  /// The body as received (also the bytes of an image).
  const std::string& text() const { return body_; }
  /// An image request's picture, decoded off the main thread once the body arrived; set when
  /// the request succeeds, nullptr otherwise. The renderer may draw it from then on.
  const std::shared_ptr<render::UiTexture>& texture() const { return texture_; }

 private:
  friend class HttpClient;
  std::string url_;
  BodyKind kind_ = BodyKind::Document;
  HttpResult result_ = HttpResult::InProgress;
  std::string error_;
  long responseCode_ = 0;
  std::string body_;
  std::shared_ptr<render::UiTexture> texture_;
};

/// GET over libcurl's multi interface, pumped at the start of every frame: a transfer never
/// blocks the frame loop, and its completion is seen on the main thread. Only http, https and
/// file addresses are taken (redirects only to http and https); TLS peers and host names are
/// verified; no "Expect: 100-continue". A file address whose path is not absolute
/// ("file://remote/flags.json") is read relative to the base folder given here, and its query
/// part is dropped. An image body is decoded on the engine's workers (in the pump itself when
/// no engine runs) and the request is done once its picture is ready; a body that is not a
/// picture within the limits ends it as a data-processing error. The owner adds it with
/// `engine.AddSystem` and removes it before it goes. Main thread only.
class HttpClient : public engine::FrameSystem {
 public:
  /// `imageLimits`: what an image body may declare before it is decoded.
  explicit HttpClient(HttpLimits limits = {}, std::filesystem::path fileBase = {},
                      ImageLimits imageLimits = {});
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// The running engine's client, or nullptr.
  static HttpClient* Current();

  /// Starts a GET. A refused address comes back already done, as a connection error.
  std::shared_ptr<HttpRequest> Get(const std::string& url, BodyKind kind = BodyKind::Document);
  /// Moves the transfers on without waiting and completes the finished ones.
  void Pump();
  /// Transfers still running plus images still being decoded.
  std::size_t inFlight() const { return transfers_.size() + decodes_.size(); }
  const HttpLimits& limits() const { return limits_; }

  void BeginFrame() override { Pump(); }

  /// The address libcurl is given: relative file paths resolved against `fileBase`, their
  /// query dropped and the path percent-encoded. Empty when the scheme is not allowed.
  static std::string ResolveAddress(const std::string& url, const std::filesystem::path& fileBase);

 private:
  struct Transfer;
  struct Decode;
  void Finish(Transfer& transfer, int code);
  void Cancel(std::size_t index);
  void DropAbandoned();
  void StartDecode(std::shared_ptr<HttpRequest> request);
  void CompleteDecodes();

  HttpLimits limits_;
  ImageLimits imageLimits_;
  std::filesystem::path fileBase_;
  void* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<std::shared_ptr<Decode>> decodes_;
};

}  // namespace trailhead::net
