// Web requests for the game: HTTPS GETs on libcurl's multi interface, advanced a little each
// frame on the main loop, never blocking it.
//
//   vx::net::WebRequest req = vx::net::WebRequest::Get(url);   // starts at once
//   co_await req;                                             // in a stepped task
//   if (req.error().empty()) Use(req.text());                 // else log req.error()
//
// Rules every request follows: https only (plain http is refused except to a loopback
// address, for tests and local trials); TLS verified against the system's certificates;
// connect timeout 5 s, whole request 15 s; at most 3 redirects, each one checked by the same
// rules; a body cap (1 MiB unless the options say otherwise) that ends the request with an
// error text. A request that is destroyed before it finishes (its task stopped, its object
// gone) is cancelled and leaves nothing behind.
//
// The transfers advance when the engine's net module runs its frame hook (InstallNet), and
// also when a waiting task polls the request, so a request works with or without the module.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/task.h"

namespace vx {
class Engine;
}

namespace vx::net {

struct RequestOptions {
  size_t maxBodyBytes = 1u << 20;
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 15000;
  int maxRedirects = 3;
};

class WebRequest : public Pollable {
 public:
  // Starts a GET. A URL the rules refuse finishes at once with an error text.
  static WebRequest Get(std::string url, RequestOptions options = {});

  WebRequest() = default;
  WebRequest(WebRequest&&) noexcept;
  WebRequest& operator=(WebRequest&&) noexcept;
  ~WebRequest() override;  // cancels a transfer still running

  bool Ready() override;  // polls the transfers; true once finished
  bool isDone() const;
  // Empty when the request succeeded (a 2xx answer within the limits).
  const std::string& error() const;
  // The body as text, and as bytes.
  const std::string& text() const;
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(text().data()); }
  size_t size() const { return text().size(); }
  long responseCode() const;
  const std::string& url() const;  // the address asked for
  // Cancels now; the request reads as finished with the error "cancelled".
  void Abort();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The query-string escaping of a value (RFC 3986 unreserved characters stay as they are).
std::string EscapeURL(std::string_view value);

// Whether the rules above let a request go to `url`; fills *why when not.
bool IsAllowedUrl(std::string_view url, std::string* why = nullptr);

// Advances every transfer once (at most once per engine frame when an engine exists, unless
// `force`). Returns the wall time it took, in seconds.
double Pump(bool force = false);
// Transfers still running.
size_t ActiveTransfers();
// The longest single Pump so far, in seconds (the web layer's share of a frame), and a reset.
double LongestPump();
double LongestPumpCpu();  // the same, in this thread's CPU time (what the machine's load leaves out)
void ResetPumpStats();

// Adds the module that pumps the transfers at the start of each frame.
void InstallNet(Engine& engine);

}  // namespace vx::net
