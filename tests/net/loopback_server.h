// A web server on 127.0.0.1 for tests, started by the test itself on a free port: fixed
// answers by path, plus the faults a real server can show (an error status, a huge body, an
// answer that never comes, a body that drips a byte a second, a redirect loop).
//
//   vxtest::LoopbackServer server;
//   server.Text("/feed", body);
//   server.Start();
//   std::string url = server.Url("/feed");       // "http://127.0.0.1:PORT/feed"
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vxtest {

class LoopbackServer {
 public:
  LoopbackServer() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(8); };
    server_.set_keep_alive_timeout(1);
    server_.set_idle_interval(0, 50000);  // the accept loop looks at stop() every 50 ms
    port_ = server_.bind_to_any_port("127.0.0.1");  // so Url() works before Start()
  }
  ~LoopbackServer() { Stop(); }

  void Text(const std::string& path, std::string body, std::string type = "text/plain") {
    server_.Get(path, [body, type](const httplib::Request&, httplib::Response& res) { res.set_content(body, type); });
  }
  // The same, answered only after `ms` milliseconds.
  void TextAfter(const std::string& path, std::string body, int ms) {
    server_.Get(path, [body, ms](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      res.set_content(body, "text/plain");
    });
  }
  void Status(const std::string& path, int status) {
    server_.Get(path, [status](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content("server error", "text/plain");
    });
  }
  void RedirectTo(const std::string& path, std::string target) {
    server_.Get(path, [target](const httplib::Request&, httplib::Response& res) { res.set_redirect(target); });
  }
  // Accepts the request and never answers (until the server stops).
  void Hang(const std::string& path) {
    server_.Get(path, [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(m_);
      cv_.wait(lock, [this] { return stopping_; });
      res.set_content("", "text/plain");
    });
  }
  // Sends one byte every `every` (a second by default), without end (until the server stops).
  void Drip(const std::string& path, std::chrono::milliseconds every = std::chrono::seconds(1)) {
    server_.Get(path, [this, every](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this, every](size_t, httplib::DataSink& sink) {
        std::unique_lock<std::mutex> lock(m_);
        if (cv_.wait_for(lock, every, [this] { return stopping_; })) return false;
        lock.unlock();
        return sink.write("x", 1);
      });
    });
  }

  void Start() {
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      finished_ = true;
    });
  }
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stopping_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) {
      // stop() does nothing until the accept loop has started: ask until it has ended.
      while (!finished_) {
        server_.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      thread_.join();
    }
  }
  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex m_;
  std::condition_variable cv_;
  bool stopping_ = false;
  std::atomic<bool> finished_{false};
};

}  // namespace vxtest
