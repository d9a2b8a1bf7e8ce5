// Web requests on libcurl's multi interface. Sections: loading libcurl | the transfer state |
// address rules | the client (multi handle, pump) | WebRequest | the module.
#include "engine/net/web_request.h"

#include <arpa/inet.h>
// curl's checking macros would stand in front of the pointers below.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/shared_library.h"

namespace vx::net {

// ---------------------------------------------------------------------------------------------
// libcurl is opened with the first address checked or request made, not linked: it brings TLS,
// Kerberos, LDAP and a dozen more libraries that a run without the web never needs. The
// pointers carry the names of the functions they stand for, so the code below reads as plain
// curl; LoadCurl sets them once and they never change.

namespace {

#define VX_CURL_FUNCTIONS(X)                                                   \
  X(CURLcode (*)(long), curl_global_init)                                      \
  X(CURL* (*)(), curl_easy_init)                                               \
  X(void (*)(CURL*), curl_easy_cleanup)                                        \
  X(void (*)(CURL*), curl_easy_reset)                                          \
  X(CURLcode (*)(CURL*, CURLoption, ...), curl_easy_setopt)                    \
  X(CURLcode (*)(CURL*, CURLINFO, ...), curl_easy_getinfo)                     \
  X(CURLcode (*)(CURL*, int), curl_easy_pause)                                 \
  X(const char* (*)(CURLcode), curl_easy_strerror)                             \
  X(void (*)(void*), curl_free)                                                \
  X(CURLM* (*)(), curl_multi_init)                                             \
  X(CURLMcode (*)(CURLM*, CURL*), curl_multi_add_handle)                       \
  X(CURLMcode (*)(CURLM*, CURL*), curl_multi_remove_handle)                    \
  X(CURLMcode (*)(CURLM*, int*), curl_multi_perform)                           \
  X(CURLMsg* (*)(CURLM*, int*), curl_multi_info_read)                          \
  X(CURLU* (*)(), curl_url)                                                    \
  X(void (*)(CURLU*), curl_url_cleanup)                                        \
  X(CURLUcode (*)(CURLU*, CURLUPart, const char*, unsigned int), curl_url_set) \
  X(CURLUcode (*)(const CURLU*, CURLUPart, char**, unsigned int), curl_url_get)

template <typename T>
using Type = T;
#define VX_CURL_POINTER(type, name) Type<type> name = nullptr;
VX_CURL_FUNCTIONS(VX_CURL_POINTER)
#undef VX_CURL_POINTER

// Loads libcurl and every function above, and sets curl up for the process, once; later calls
// give the same answer. Runs on the main loop (as every request does).
bool LoadCurl(std::string* error) {
  static int state = 0;  // 0: not tried, 1: loaded, -1: failed
  static std::string failure;
  if (state == 0) {
    static SharedLibrary lib("libcurl.so.4");
    std::string why;
    bool ok = lib.Open(&why);
    std::vector<void*> found;
#define VX_CURL_FIND(type, name) found.push_back(ok ? lib.Address(#name, &why) : nullptr);
    VX_CURL_FUNCTIONS(VX_CURL_FIND)
#undef VX_CURL_FIND
    ok = ok && std::find(found.begin(), found.end(), nullptr) == found.end();
    if (ok) {
      size_t i = 0;
#define VX_CURL_SET(type, name) name = reinterpret_cast<type>(found[i++]);
      VX_CURL_FUNCTIONS(VX_CURL_SET)
#undef VX_CURL_SET
      curl_global_init(CURL_GLOBAL_DEFAULT);
    }
    state = ok ? 1 : -1;
    if (!ok) failure = "libcurl could not be loaded (" + why + ")";
  }
  if (state < 0 && error) *error = failure;
  return state > 0;
}

}  // namespace

namespace {
using Clock = std::chrono::steady_clock;

class Client;
Client& TheClient();
}  // namespace

// ---------------------------------------------------------------------------------------------
// The transfer state, shared by the request object and the client while it runs.

struct WebRequest::State {
  std::string url;         // as asked for
  std::string currentUrl;  // after redirects
  RequestOptions options;
  std::string body;
  std::string error;
  long code = 0;
  bool done = false;
  bool capExceeded = false;
  bool paused = false;  // over this frame's share; resumed at the next pump
  int redirects = 0;
  Clock::time_point started;
  CURL* easy = nullptr;
  char errbuf[CURL_ERROR_SIZE] = {};

  ~State();
  void Start();                  // (re)starts the transfer of currentUrl
  void Finish(CURLcode result);  // called by the client when curl is done with it
  void Fail(std::string why);
  void Detach();                 // takes the easy handle out of the client, frees it
};

// ---------------------------------------------------------------------------------------------
// Address rules.

namespace {

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "[::1]" || host == "::1") return true;
  in_addr a{};
  if (inet_pton(AF_INET, host.c_str(), &a) == 1) return (ntohl(a.s_addr) >> 24) == 127;
  return false;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool IsAllowedUrl(std::string_view url, std::string* why) {
  auto no = [why](std::string w) {
    if (why) *why = std::move(w);
    return false;
  };
  if (url.empty()) return no("empty address");
  if (std::string failure; !LoadCurl(&failure)) return no(failure);
  if (url.size() > 8192) return no("address too long");
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return no("address holds spaces or control characters");
  CURLU* u = curl_url();
  if (!u) return no("out of memory");
  std::string text(url);
  CURLUcode rc = curl_url_set(u, CURLUPART_URL, text.c_str(), 0);
  char* scheme = nullptr;
  char* host = nullptr;
  if (rc == CURLUE_OK) rc = curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
  if (rc == CURLUE_OK) rc = curl_url_get(u, CURLUPART_HOST, &host, 0);
  std::string s = scheme ? Lower(scheme) : "", h = host ? Lower(host) : "";
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(u);
  if (rc != CURLUE_OK || h.empty()) return no("not a web address: " + text);
  if (s == "https") return true;
  if (s == "http" && IsLoopbackHost(h)) return true;
  if (s == "http") return no("plain http is refused (use https): " + text);
  return no("only https addresses are fetched: " + text);
}

std::string EscapeURL(std::string_view value) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// The client: one multi handle for the process, pumped on the main loop.

namespace {

class Client {
 public:
  // The multi handle waits for the first transfer (curl is loaded by then: every transfer's
  // address was checked first). Never destroyed (see TheClient): requests alive at exit must
  // not outlive the handle.
  void Add(WebRequest::State* s) {
    if (!multi_) multi_ = curl_multi_init();
    curl_multi_add_handle(multi_, s->easy);
    active_.insert(s);
  }
  void Remove(WebRequest::State* s) {
    if (active_.erase(s)) curl_multi_remove_handle(multi_, s->easy);
  }
  size_t active() const { return active_.size(); }

  double Pump(bool force) {
    if (!force && Engine::Exists()) {
      uint64_t f = Engine::Get().frameCount();
      if (pumpedFrame_ == f && pumpedOnce_) return 0;
      pumpedFrame_ = f;
      pumpedOnce_ = true;
    }
    if (active_.empty()) return 0;
    auto t0 = Clock::now();
    const double cpu0 = ThreadCpuSeconds();
    frameBytes_ = 0;
    // Transfers paused for going over the last frame's share go on (the held data arrives now).
    for (WebRequest::State* s : std::vector<WebRequest::State*>(active_.begin(), active_.end()))
      if (s->paused && active_.count(s)) {
        s->paused = false;
        curl_easy_pause(s->easy, CURLPAUSE_CONT);
      }
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      WebRequest::State* s = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&s));
      CURLcode result = m->data.result;
      if (s && active_.count(s)) {
        Remove(s);
        s->Finish(result);  // may add it again for a redirect
      }
    }
    double took = std::chrono::duration<double>(Clock::now() - t0).count();
    longest_ = std::max(longest_, took);
    longestCpu_ = std::max(longestCpu_, ThreadCpuSeconds() - cpu0);
    return took;
  }
  double longest() const { return longest_; }
  // Body bytes handed over in this pump, all transfers together: a frame takes at most
  // kFrameBytes (the rest waits in curl, paused, for the next frame), which keeps the web
  // layer's share of a frame small however fast the bytes arrive.
  static constexpr size_t kFrameBytes = 64 * 1024;
  size_t frameBytes_ = 0;
  void ResetStats() { longest_ = longestCpu_ = 0; }
  double longestCpu() const { return longestCpu_; }

 private:
  CURLM* multi_ = nullptr;
  std::unordered_set<WebRequest::State*> active_;
  uint64_t pumpedFrame_ = 0;
  bool pumpedOnce_ = false;
  double longest_ = 0;
  double longestCpu_ = 0;

  // Wall time includes whatever else the machine ran meanwhile; this thread's CPU time not.
  static double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
  }
};

Client& TheClient() {
  static Client* c = new Client;
  return *c;
}

size_t OnBody(char* ptr, size_t size, size_t n, void* user) {
  auto* s = static_cast<WebRequest::State*>(user);
  size_t bytes = size * n;
  Client& c = TheClient();
  if (c.frameBytes_ >= Client::kFrameBytes && !s->paused) {
    s->paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  c.frameBytes_ += bytes;
  if (s->body.size() + bytes > s->options.maxBodyBytes) {
    s->capExceeded = true;
    return 0;  // curl ends the transfer with a write error
  }
  s->body.append(ptr, bytes);
  return bytes;
}

}  // namespace

WebRequest::State::~State() { Detach(); }

void WebRequest::State::Detach() {
  if (!easy) return;
  TheClient().Remove(this);
  curl_easy_cleanup(easy);
  easy = nullptr;
}

void WebRequest::State::Fail(std::string why) {
  Detach();
  // Each failure and its reason, whatever the caller does with it (a feed's own lines are
  // gated). The query is left out: it is the caller's business.
  if (why != "cancelled") {
    std::string where = currentUrl.substr(0, currentUrl.find('?'));
    Logf(LogLevel::Info, "web request: %s failed: %s", WithoutControls(where).c_str(), WithoutControls(why).c_str());
  }
  error = std::move(why);
  done = true;
}

void WebRequest::State::Start() {
  std::string why;
  if (!IsAllowedUrl(currentUrl, &why)) return Fail(why);
  long elapsed = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count());
  long remaining = options.totalTimeoutMs - elapsed;
  if (remaining <= 0) return Fail("timed out after " + std::to_string(options.totalTimeoutMs) + " ms");
  if (!easy) easy = curl_easy_init();
  if (!easy) return Fail("could not start a transfer");
  curl_easy_reset(easy);
  body.clear();
  code = 0;
  errbuf[0] = 0;
  curl_easy_setopt(easy, CURLOPT_URL, currentUrl.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);  // followed here, each hop checked
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(options.connectTimeoutMs, remaining));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, remaining);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
  // No compressed answers: a small compressed body can inflate to megabytes inside one
  // frame's read, before the body cap or the frame's share can stop it.
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Volarix");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  TheClient().Add(this);
}

void WebRequest::State::Finish(CURLcode result) {
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  if (capExceeded || result == CURLE_FILESIZE_EXCEEDED)
    return Fail("response larger than " + std::to_string(options.maxBodyBytes) + " bytes");
  if (result == CURLE_OPERATION_TIMEDOUT) {
    curl_off_t connected = 0;
    curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
    const bool connecting = connected == 0;
    return Fail(std::string(connecting ? "connection timed out: " : "timed out: ") +
                (errbuf[0] ? errbuf : curl_easy_strerror(result)));
  }
  if (result != CURLE_OK) return Fail(errbuf[0] ? errbuf : curl_easy_strerror(result));
  if (code >= 300 && code < 400) {
    char* location = nullptr;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
    if (location) {
      if (redirects >= options.maxRedirects)
        return Fail("too many redirects (more than " + std::to_string(options.maxRedirects) + ")");
      ++redirects;
      currentUrl = location;
      return Start();
    }
  }
  if (code < 200 || code >= 300) return Fail("HTTP error " + std::to_string(code));
  Detach();
  done = true;
}

// ---------------------------------------------------------------------------------------------
// WebRequest.

WebRequest WebRequest::Get(std::string url, RequestOptions options) {
  WebRequest r;
  r.state_ = std::make_shared<State>();
  r.state_->url = url;
  r.state_->currentUrl = std::move(url);
  r.state_->options = options;
  r.state_->started = Clock::now();
  r.state_->Start();
  return r;
}

WebRequest::WebRequest(WebRequest&&) noexcept = default;
WebRequest& WebRequest::operator=(WebRequest&&) noexcept = default;
WebRequest::~WebRequest() = default;  // the state's destructor cancels a running transfer

bool WebRequest::Ready() {
  if (!state_) return true;
  if (!state_->done) TheClient().Pump(false);
  return state_->done;
}

bool WebRequest::isDone() const { return !state_ || state_->done; }

const std::string& WebRequest::error() const {
  static const std::string kNone = "no request";
  return state_ ? state_->error : kNone;
}

const std::string& WebRequest::text() const {
  static const std::string kEmpty;
  return state_ ? state_->body : kEmpty;
}

long WebRequest::responseCode() const { return state_ ? state_->code : 0; }

const std::string& WebRequest::url() const {
  static const std::string kEmpty;
  return state_ ? state_->url : kEmpty;
}

void WebRequest::Abort() {
  if (state_ && !state_->done) state_->Fail("cancelled");
}

double Pump(bool force) { return TheClient().Pump(force); }
size_t ActiveTransfers() { return TheClient().active(); }
double LongestPump() { return TheClient().longest(); }
double LongestPumpCpu() { return TheClient().longestCpu(); }
void ResetPumpStats() { TheClient().ResetStats(); }

// ---------------------------------------------------------------------------------------------
// The module: transfers advance at the start of every frame.

namespace {
class NetModule : public EngineModule {
 public:
  // Polled with the other devices at the start of the frame.
  ModuleSlot slot() const override { return ModuleSlot::Input; }
  void BeginFrame() override { TheClient().Pump(false); }
};
}  // namespace

void InstallNet(Engine& engine) {
  if (!engine.GetModule<NetModule>()) engine.AddModule(std::make_unique<NetModule>());
}

}  // namespace vx::net
