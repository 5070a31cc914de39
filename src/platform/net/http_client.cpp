/*
 * Fetches documents and images by URL, through libcurl on the desktop and the browser's fetch
 * under Emscripten. Get turns the address into a form it accepts and queues a Transfer; Pump,
 * which has to be called again and again, moves finished transfers into their shared HttpRequest.
 * A fetched image then goes through a Decode on a worker, and its request reads InProgress again
 * until a Pump finds the texture ready. A caller must keep its HttpRequest, because a queued
 * transfer whose request nobody else holds is cancelled. The two lists have no lock: only the
 * decoding itself leaves the calling thread.
 */
#include "platform/net/http_client.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include <cstring>
#include <fstream>
#include <sstream>
#else
#include <curl/curl.h>
#include <sys/socket.h>

#include <mutex>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>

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

// The bytes are read as unsigned: as signed chars, the UTF-8 bytes from 0x80 up would be negative
// and count as below 0x20.
bool HasControlCharacters(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// Works byte by byte and keeps '/', so the folders stay separate. A UTF-8 "é" (C3 A9) becomes
// "%C3%A9", and a '%' in the path becomes "%25", so decoding gives back the same path.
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

#ifndef __EMSCRIPTEN__
// A modest receive buffer: the kernel then holds at most that much of an answer that is being
// refused, and tearing such a connection down stays cheap on the main thread.
int LimitReceiveBuffer(void*, curl_socket_t socket, curlsocktype purpose) {
  if (purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKOPT_OK;
  const int bytes = 256 * 1024;
  // The result is ignored on purpose of the flow: if the system refuses the size, the connection
  // goes on with its default buffer.
  setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  return CURL_SOCKOPT_OK;
}

// libcurl's global state is set up once per process, however many clients are made; a second
// thread arriving meanwhile waits until it is done.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

#endif

}  // namespace

#ifndef __EMSCRIPTEN__
// One request under way in libcurl, which holds raw pointers to this object and its error buffer.
// It must therefore stay at one address, and its easy handle must leave the multi handle before it
// is destroyed.
struct HttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::size_t cap = 0;
  // Tells a transfer that Write stopped from other write errors, as libcurl reports the same code
  // for both.
  bool overCap = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // The easy handle goes first: libcurl does not copy the header list, so the list has to
    // outlive the handle that uses it.
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (headers != nullptr) curl_slist_free_all(headers);
  }

  // libcurl calls this for each piece of the body during curl_multi_perform. A body of exactly the
  // cap passes; with a cap of 1000 and 900 bytes held, a piece of 200 is refused whole.
  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    std::string& body = transfer->request->body_;
    if (body.size() + bytes > transfer->cap) {
      transfer->overCap = true;
      return 0;  // libcurl ends the transfer with a write error
    }
    if (body.empty()) {
      // Room for the announced length at once, rather than copying a growing body each time
      // it doubles, on the main thread.
      curl_off_t announced = -1;
      curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
      // Without an announced length the value stays at or below zero and nothing is reserved. The
      // min keeps a huge announced length from reserving more than the cap.
      if (announced > 0) body.reserve(std::min(static_cast<std::size_t>(announced), transfer->cap));
    }
    body.append(data, bytes);
    return bytes;
  }
};

#else
// The browser's fetch carries the requests; its callbacks run on the main thread between
// frames, and a transfer is completed at the next pump, as the desktop's are. File addresses
// read the page's own file system, where the content lives.
struct HttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  // Set while the fetch is under way; Take clears it once it has closed the fetch, so the
  // destructor does not close it again.
  emscripten_fetch_t* fetch = nullptr;
  std::size_t cap = 0;
  bool done = false;
  // The outcome waits in these fields until Pump hands it over, so a caller sees its request
  // change at a pump and not in between.
  HttpResult result = HttpResult::InProgress;
  long status = 0;
  std::string error;
  std::string body;

  ~Transfer() {
    // Closing a fetch still under way aborts it.
    if (fetch != nullptr) emscripten_fetch_close(fetch);
  }

  // Sorts the outcome by status first: 400 and up is the server's error, 0 means no HTTP answer
  // came, and only what remains is measured against the cap and kept.
  void Take(emscripten_fetch_t* finished) {
    done = true;
    status = finished->status;
    const auto bytes = static_cast<std::size_t>(finished->numBytes);
    if (status >= 400) {
      result = HttpResult::ProtocolError;
      error = "HTTP/1.1 " + std::to_string(status);
    } else if (status == 0) {
      result = HttpResult::ConnectionError;
      error = finished->statusText[0] != '\0' ? finished->statusText : "No answer";
    } else if (bytes > cap) {
      result = HttpResult::DataProcessingError;
      error = "The body is larger than the cap of " + std::to_string(cap) + " bytes";
    } else {
      result = HttpResult::Success;
      body.assign(finished->data != nullptr ? finished->data : "", bytes);
    }
    // Closing frees the fetch with its data and status text, so it has to come after both have
    // been copied.
    emscripten_fetch_close(finished);
    fetch = nullptr;
  }

  static void Finished(emscripten_fetch_t* finished) {
    static_cast<Transfer*>(finished->userData)->Take(finished);
  }

  // The path as ResolveAddress percent-encoded it.
  static std::string DecodedPath(const std::string& address) {
    const std::string encoded = address.substr(std::strlen("file://"));
    std::string path;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
      // Two characters must follow the '%': "%20" at the very end still passes, as i + 2 is then
      // the last index. The digits "20" read in base 16 give 32, a space. std::stoi throws on
      // anything but hex digits, so this relies on the encoding done by PercentEncodePath.
      if (encoded[i] == '%' && i + 2 < encoded.size()) {
        path += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        path += encoded[i];
      }
    }
    return path;
  }

  // Reads the whole file at once, inside Get, but only stores the outcome here; the request stays
  // unfinished until the next Pump, as with a fetch. An empty file is a success with an empty
  // body.
  void ReadFile(const std::string& address) {
    done = true;
    std::ifstream in(DecodedPath(address), std::ios::binary);
    if (!in) {
      result = HttpResult::ConnectionError;
      error = "Couldn't open file " + address;
      return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (text.str().size() > cap) {
      result = HttpResult::DataProcessingError;
      error = "The body is larger than the cap of " + std::to_string(cap) + " bytes";
      return;
    }
    result = HttpResult::Success;
    body = text.str();
  }
};

#endif

// One image on its way through a worker. The worker writes the result and then raises `ready`;
// the main thread reads the result only after it has seen `ready`.
struct HttpClient::Decode {
  // Owning the request keeps alive the body that `bytes` points into, even if the caller lets go
  // of it during decoding.
  std::shared_ptr<HttpRequest> request;
  // The request's body, which nothing changes while the worker reads it: copying a picture of
  // megabytes on the main thread would stall the frame.
  std::string_view bytes;
  ImageLimits limits;
  std::shared_ptr<render::UiTexture> texture;
  std::string error;
  std::atomic<bool> ready{false};

  void Run() {
    texture = DecodeImageTexture(bytes, limits, &error);
    // Must stay the last write: the release store pairs with the acquire load in CompleteDecodes,
    // which makes `texture` and `error` visible to the main thread.
    ready.store(true, std::memory_order_release);
  }
};

#ifndef __EMSCRIPTEN__
HttpClient::HttpClient(HttpLimits limits, std::filesystem::path fileBase, ImageLimits imageLimits)
    : limits_(limits), imageLimits_(imageLimits), fileBase_(std::move(fileBase)) {
  InitCurlOnce();
  multi_ = curl_multi_init();
}

// Each easy handle has to leave the multi handle before that is cleaned up. Cancelling also gives
// callers who still hold a request a final result.
HttpClient::~HttpClient() {
  while (!transfers_.empty()) Cancel(transfers_.size() - 1);
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

#endif

HttpClient* HttpClient::Current() {
  engine::Engine* engine = engine::Engine::Current();
  return engine != nullptr ? engine->FindSystem<HttpClient>() : nullptr;
}

std::string HttpClient::ResolveAddress(const std::string& url,
                                       const std::filesystem::path& fileBase) {
  if (HasControlCharacters(url) || url.find(' ') != std::string::npos) return {};
#ifdef __EMSCRIPTEN__
  // In the browser an address may name a document on the page's own server by its path.
  if (url.size() > 1 && url[0] == '/' && url[1] != '/') return url;
#endif
  const std::string scheme = LowerScheme(url);
  if (scheme == "http" || scheme == "https") return url;
  if (scheme != "file") return {};
  const std::string prefix = "file://";
  // The scheme is "file" here, so this looks at the three characters from index 4: "file:/x" is
  // refused.
  if (url.compare(scheme.size(), 3, "://") != 0) return {};
  std::string path = url.substr(prefix.size());
  // A query or fragment is no part of a file's name; without either, the search gives npos and the
  // whole path stays.
  path = path.substr(0, path.find_first_of("?#"));
  if (path.empty()) return {};
  std::filesystem::path file(path);
  if (!file.is_absolute()) file = std::filesystem::absolute(fileBase / file);
  return prefix + PercentEncodePath(file.lexically_normal().string());
}

#ifndef __EMSCRIPTEN__
// Always returns a request, with any failure to start already in its result. Queuing only prepares
// the transfer; the network work happens in Pump.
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
  // A header name with nothing after the colon tells libcurl to leave that header out.
  transfer->headers = curl_slist_append(nullptr, "Expect:");
  curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // Narrower than the list above: a web server must not be able to redirect a request to a local
  // file.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits_.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
  // Stops a body whose announced length is over the cap before it is received; Write catches those
  // that announce none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->cap));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &LimitReceiveBuffer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  // Lets Pump get from a finished easy handle back to its Transfer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    request->result_ = HttpResult::ConnectionError;
    request->error_ = "The request could not be started";
    return request;
  }
  // Moving the unique_ptr leaves the Transfer where it is, so libcurl's pointers to it stay valid
  // while the vector grows or shrinks.
  transfers_.push_back(std::move(transfer));
  return request;
}

// Abandoned requests go before libcurl runs, so no more data is read for them. With an engine, an
// image that arrives in this call is finished by a later one at the earliest, since decodes are
// collected first.
void HttpClient::Pump() {
  CompleteDecodes();
  DropAbandoned();
  if (transfers_.empty()) return;
  CURLM* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    // Copied now because the message is no longer valid once its handle is removed from the multi
    // handle.
    const int code = message->data.result;
    for (std::size_t i = 0; i < transfers_.size(); ++i) {
      if (transfers_[i].get() != transfer) continue;
      Finish(*transfer, code);
      curl_multi_remove_handle(multi, transfer->easy);
      // Erasing destroys the Transfer, so the request needs an owner of its own for the decode
      // that follows.
      std::shared_ptr<HttpRequest> request = transfer->request;
      transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
      if (request->result_ == HttpResult::Success && request->kind_ == BodyKind::Image)
        StartDecode(std::move(request));
      break;
    }
  }
}

// The cap is tested first, since a transfer stopped by Write also carries an error code. A failed
// transfer loses its partial body, but an answer of 400 or more keeps it, so the caller can read
// the server's error page. File addresses have response code 0 and end as a success.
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

#endif

void HttpClient::DropAbandoned() {
  // Requests nobody waits for any more are dropped before any more work goes into them.
  for (std::size_t i = transfers_.size(); i-- > 0;) {
    // A count of 1 means only the transfer itself still holds the request. Walking from the end
    // keeps the remaining indices right when Cancel erases one.
    if (transfers_[i]->request.use_count() == 1) Cancel(i);
  }
}

void HttpClient::StartDecode(std::shared_ptr<HttpRequest> request) {
  auto decode = std::make_shared<Decode>();
  // The view has to be taken before `request` is moved away two lines down; it stays valid because
  // the move passes on the pointer, not the body.
  decode->bytes = request->body_;
  decode->limits = imageLimits_;
  decode->request = std::move(request);
  // Not done until the picture is ready for whoever waits on the request.
  decode->request->result_ = HttpResult::InProgress;
  engine::Engine* engine = engine::Engine::Current();
  if (engine != nullptr) {
    // The task shares ownership of the decode, so the worker can still write its result if the
    // client is destroyed first.
    engine->workers().Run([decode] { decode->Run(); });
  } else {
    decode->Run();
  }
  decodes_.push_back(std::move(decode));
  // Without an engine the picture was decoded on the spot, so the request is completed at once
  // rather than at the next pump.
  if (engine == nullptr) CompleteDecodes();
}

// The predicate does the work as well as the choosing: it hands a finished decode's result to its
// request and returns true to drop it. Those not ready stay for the next pump; a null texture
// means decoding failed.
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

#ifndef __EMSCRIPTEN__
// The handle leaves the multi handle before the erase, which destroys the Transfer and cleans the
// handle up. Later indices shift down by one.
void HttpClient::Cancel(std::size_t index) {
  Transfer& transfer = *transfers_[index];
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy);
  transfer.request->result_ = HttpResult::ConnectionError;
  transfer.request->error_ = "Request aborted";
  transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

#else
HttpClient::HttpClient(HttpLimits limits, std::filesystem::path fileBase, ImageLimits imageLimits)
    : limits_(limits), imageLimits_(imageLimits), fileBase_(std::move(fileBase)) {}

HttpClient::~HttpClient() {
  while (!transfers_.empty()) Cancel(transfers_.size() - 1);
  multi_ = nullptr;
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, BodyKind kind) {
  auto request = std::make_shared<HttpRequest>();
  request->url_ = url;
  request->kind_ = kind;
  const std::string address = ResolveAddress(url, fileBase_);
  if (address.empty()) {
    request->result_ = HttpResult::ConnectionError;
    request->error_ = "Unsupported address (only http, https and file are fetched)";
    return request;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->cap = kind == BodyKind::Image ? limits_.imageCap : limits_.documentCap;
  // A path on the page's own server, such as "/docs/a.html", has no scheme and so goes to the
  // fetch below.
  if (LowerScheme(address) == "file") {
    transfer->ReadFile(address);
  } else {
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned long>(limits_.totalTimeoutMs);
    // The callbacks get this raw pointer back, so the Transfer must live until the fetch is
    // finished or closed; its destructor closes it.
    attributes.userData = transfer.get();
    attributes.onsuccess = &Transfer::Finished;
    attributes.onerror = &Transfer::Finished;
    transfer->fetch = emscripten_fetch(&attributes, address.c_str());
    if (transfer->fetch == nullptr) {
      request->result_ = HttpResult::ConnectionError;
      request->error_ = "The request could not be started";
      return request;
    }
  }
  transfers_.push_back(std::move(transfer));
  return request;
}

// The browser moves the data by itself, so this only collects transfers marked done. The index
// advances only past unfinished ones, as an erase brings the next one to the same place.
void HttpClient::Pump() {
  CompleteDecodes();
  DropAbandoned();
  for (std::size_t i = 0; i < transfers_.size();) {
    if (!transfers_[i]->done) {
      ++i;
      continue;
    }
    Finish(*transfers_[i], 0);
    std::shared_ptr<HttpRequest> request = transfers_[i]->request;
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
    if (request->result_ == HttpResult::Success && request->kind_ == BodyKind::Image)
      StartDecode(std::move(request));
  }
}

// The code is unused: Take or ReadFile has already settled the outcome. They fill the body only on
// success, so here an HTTP error arrives with an empty one.
void HttpClient::Finish(Transfer& transfer, int) {
  HttpRequest& request = *transfer.request;
  request.responseCode_ = transfer.status;
  request.result_ = transfer.result;
  request.error_ = std::move(transfer.error);
  request.body_ = std::move(transfer.body);
}

// Erasing destroys the Transfer, and with it aborts a fetch still under way.
void HttpClient::Cancel(std::size_t index) {
  Transfer& transfer = *transfers_[index];
  transfer.request->result_ = HttpResult::ConnectionError;
  transfer.request->error_ = "Request aborted";
  transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}
#endif

}  // namespace trailhead::net
