#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

#include "platform/engine/log.h"

namespace trailhead::net {
namespace {

std::string LowerScheme(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos) return {};
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

bool HasControlCharacters(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

std::string PercentEncodePath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::size_t cap = 0;
  bool overCap = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (headers != nullptr) curl_slist_free_all(headers);
  }

  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    std::string& body = transfer->request->body_;
    if (body.size() + bytes > transfer->cap) {
      transfer->overCap = true;
      return 0;  // libcurl ends the transfer with a write error
    }
    body.append(data, bytes);
    return bytes;
  }
};

// One image on its way through a worker. The worker writes the result and then raises `ready`;
// the main thread reads the result only after it has seen `ready`.
struct HttpClient::Decode {
  std::shared_ptr<HttpRequest> request;
  std::string bytes;
  ImageLimits limits;
  std::shared_ptr<render::UiTexture> texture;
  std::string error;
  std::atomic<bool> ready{false};

  void Run() {
    texture = DecodeImageTexture(bytes, limits, &error);
    bytes.clear();
    ready.store(true, std::memory_order_release);
  }
};

HttpClient::HttpClient(HttpLimits limits, std::filesystem::path fileBase, ImageLimits imageLimits)
    : limits_(limits), imageLimits_(imageLimits), fileBase_(std::move(fileBase)) {
  InitCurlOnce();
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  while (!transfers_.empty()) Cancel(transfers_.size() - 1);
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient* HttpClient::Current() {
  engine::Engine* engine = engine::Engine::Current();
  return engine != nullptr ? engine->FindSystem<HttpClient>() : nullptr;
}

std::string HttpClient::ResolveAddress(const std::string& url,
                                       const std::filesystem::path& fileBase) {
  if (HasControlCharacters(url) || url.find(' ') != std::string::npos) return {};
  const std::string scheme = LowerScheme(url);
  if (scheme == "http" || scheme == "https") return url;
  if (scheme != "file") return {};
  const std::string prefix = "file://";
  if (url.compare(scheme.size(), 3, "://") != 0) return {};
  std::string path = url.substr(prefix.size());
  path = path.substr(0, path.find_first_of("?#"));
  if (path.empty()) return {};
  std::filesystem::path file(path);
  if (!file.is_absolute()) file = std::filesystem::absolute(fileBase / file);
  return prefix + PercentEncodePath(file.lexically_normal().string());
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, BodyKind kind) {
  auto request = std::make_shared<HttpRequest>();
  request->url_ = url;
  request->kind_ = kind;
  const std::string address = ResolveAddress(url, fileBase_);
  if (address.empty() || multi_ == nullptr) {
    request->result_ = HttpResult::ConnectionError;
    request->error_ = "Unsupported address (only http, https and file are fetched)";
    return request;
  }

  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->cap = kind == BodyKind::Image ? limits_.imageCap : limits_.documentCap;
  CURL* easy = curl_easy_init();
  transfer->easy = easy;
  transfer->headers = curl_slist_append(nullptr, "Expect:");
  curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits_.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->cap));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    request->result_ = HttpResult::ConnectionError;
    request->error_ = "The request could not be started";
    return request;
  }
  transfers_.push_back(std::move(transfer));
  return request;
}

void HttpClient::Pump() {
  CompleteDecodes();
  // Requests nobody waits for any more are dropped before any more work goes into them.
  for (std::size_t i = transfers_.size(); i-- > 0;) {
    if (transfers_[i]->request.use_count() == 1) Cancel(i);
  }
  if (transfers_.empty()) return;
  CURLM* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    const int code = message->data.result;
    for (std::size_t i = 0; i < transfers_.size(); ++i) {
      if (transfers_[i].get() != transfer) continue;
      Finish(*transfer, code);
      curl_multi_remove_handle(multi, transfer->easy);
      std::shared_ptr<HttpRequest> request = transfer->request;
      transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
      if (request->result_ == HttpResult::Success && request->kind_ == BodyKind::Image)
        StartDecode(std::move(request));
      break;
    }
  }
}

void HttpClient::Finish(Transfer& transfer, int code) {
  HttpRequest& request = *transfer.request;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &request.responseCode_);
  const auto curlCode = static_cast<CURLcode>(code);
  const std::string detail =
      transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : curl_easy_strerror(curlCode);
  if (transfer.overCap || curlCode == CURLE_FILESIZE_EXCEEDED) {
    request.result_ = HttpResult::DataProcessingError;
    request.error_ =
        "The body is larger than the cap of " + std::to_string(transfer.cap) + " bytes";
    request.body_.clear();
  } else if (curlCode != CURLE_OK) {
    request.result_ = HttpResult::ConnectionError;
    request.error_ = detail;
    request.body_.clear();
  } else if (request.responseCode_ >= 400) {
    request.result_ = HttpResult::ProtocolError;
    request.error_ = "HTTP/1.1 " + std::to_string(request.responseCode_);
  } else {
    request.result_ = HttpResult::Success;
  }
}

void HttpClient::StartDecode(std::shared_ptr<HttpRequest> request) {
  auto decode = std::make_shared<Decode>();
  decode->bytes = request->body_;
  decode->limits = imageLimits_;
  decode->request = std::move(request);
  // Not done until the picture is ready for whoever waits on the request.
  decode->request->result_ = HttpResult::InProgress;
  engine::Engine* engine = engine::Engine::Current();
  if (engine != nullptr) {
    engine->workers().Run([decode] { decode->Run(); });
  } else {
    decode->Run();
  }
  decodes_.push_back(std::move(decode));
  if (engine == nullptr) CompleteDecodes();
}

void HttpClient::CompleteDecodes() {
  std::erase_if(decodes_, [](const std::shared_ptr<Decode>& decode) {
    if (!decode->ready.load(std::memory_order_acquire)) return false;
    HttpRequest& request = *decode->request;
    request.texture_ = std::move(decode->texture);
    if (request.texture_ != nullptr) {
      request.result_ = HttpResult::Success;
    } else {
      request.result_ = HttpResult::DataProcessingError;
      request.error_ = decode->error;
    }
    return true;
  });
}

void HttpClient::Cancel(std::size_t index) {
  Transfer& transfer = *transfers_[index];
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy);
  transfer.request->result_ = HttpResult::ConnectionError;
  transfer.request->error_ = "Request aborted";
  transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace trailhead::net
