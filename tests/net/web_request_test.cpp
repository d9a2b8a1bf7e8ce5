// Web requests against a loopback server: the address rules, the limits, and cancelling.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/net/web_request.h"
#include "tests/net/loopback_server.h"

using vx::net::WebRequest;

namespace {

// Pumps until the request finishes or `limit` of wall time passes; returns the frames run.
int RunUntilDone(vx::Engine& engine, WebRequest& r, std::chrono::seconds limit = std::chrono::seconds(20)) {
  // The steady clock does not jump when the system time is changed, so the limit holds.
  auto end = std::chrono::steady_clock::now() + limit;
  int frames = 0;
  // The loop also ends when time runs out, so callers check isDone() or the error afterwards.
  while (!r.Ready() && std::chrono::steady_clock::now() < end) {
    engine.RunFrame();
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return frames;
}

// Members are destroyed in reverse order: the server stops first, then the engine goes. Requests
// are locals of the test body and are gone before either.
struct NetFixture : ::testing::Test {
  vx::Engine engine;
  vxtest::LoopbackServer server;
};

}  // namespace

TEST(WebAddresses, HttpsEverywhereAndPlainHttpOnlyOnThisMachine) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // All of 127.x.x.x counts as this machine, but 127.0.0.1.example.com is a host name that merely
  // begins like such an address. The scheme is matched without regard to case.
  const Case cases[] = {
      {"https://spreadsheets.example.com/tq?key=abc", true},
      {"HTTPS://Example.com/", true},
      {"http://127.0.0.1:8080/feed", true},
      {"http://127.9.9.9/feed", true},
      {"http://localhost:9/x", true},
      {"http://[::1]:9/x", true},
      {"http://example.com/feed", false},
      {"http://128.0.0.1/feed", false},
      {"http://127.0.0.1.example.com/feed", false},
      {"ftp://example.com/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://exa mple.com/", false},
      {"", false},
      {"https://", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(vx::net::IsAllowedUrl(c.url, &why), c.allowed) << c.url << " : " << why;
    if (!c.allowed) {
      EXPECT_FALSE(why.empty()) << c.url;
    }
  }
}

TEST(WebAddresses, QueryEscaping) {
  EXPECT_EQ(vx::net::EscapeURL("ENTER_FILE_KEY"), "ENTER_FILE_KEY");
  EXPECT_EQ(vx::net::EscapeURL("a b&c=d/e?f#g"), "a%20b%26c%3Dd%2Fe%3Ff%23g");
  EXPECT_EQ(vx::net::EscapeURL("1AbZ-._~"), "1AbZ-._~");
  // Escaping works byte by byte: the two UTF-8 bytes of one accented letter become two escapes.
  EXPECT_EQ(vx::net::EscapeURL("\xC3\xA9\n"), "%C3%A9%0A");
}

TEST_F(NetFixture, RefusedAddressesFinishAtOnceWithTheReason) {
  WebRequest r = WebRequest::Get("http://example.com/feed");
  // No frame has run and the server was not started, so the refusal has to come from Get itself.
  EXPECT_TRUE(r.isDone());
  EXPECT_EQ(r.error(), "plain http is refused (use https): http://example.com/feed");
  EXPECT_EQ(vx::net::ActiveTransfers(), 0u);
}

TEST_F(NetFixture, TextAndStatusAndCaps) {
  server.Text("/ok", "hello feed");
  server.Status("/missing", 404);
  server.Text("/big", std::string(2000, 'x'));
  server.RedirectTo("/hop", "/ok");
  // This path redirects to itself, so nothing but the redirect limit can end the request.
  server.RedirectTo("/loop", "/loop");
  server.Start();

  struct Case {
    const char* path;
    size_t cap;
    const char* error;
    const char* body;
  };
  // The 2000-byte body fails with a cap of 1000 and passes with a cap of 2000, so the cap itself
  // is still allowed. A null body means the text is not compared.
  const Case cases[] = {
      {"/ok", 1 << 20, "", "hello feed"},
      {"/hop", 1 << 20, "", "hello feed"},
      {"/missing", 1 << 20, "HTTP error 404", nullptr},
      {"/big", 1000, "response larger than 1000 bytes", nullptr},
      {"/big", 2000, "", nullptr},
      {"/loop", 1 << 20, "too many redirects (more than 3)", nullptr},
  };
  for (const Case& c : cases) {
    vx::net::RequestOptions o;
    o.maxBodyBytes = c.cap;
    WebRequest r = WebRequest::Get(server.Url(c.path), o);
    RunUntilDone(engine, r);
    ASSERT_TRUE(r.isDone()) << c.path;
    EXPECT_EQ(r.error(), c.error) << c.path;
    if (c.body) {
      EXPECT_EQ(r.text(), c.body) << c.path;
    }
  }
  EXPECT_EQ(vx::net::ActiveTransfers(), 0u);
}

TEST_F(NetFixture, RedirectsAreCheckedLikeTheFirstAddress) {
  // The first address is on loopback and passes, so the error must come from checking the
  // redirect's target.
  server.RedirectTo("/away", "http://example.com/feed");
  server.Start();
  WebRequest r = WebRequest::Get(server.Url("/away"));
  RunUntilDone(engine, r);
  EXPECT_EQ(r.error(), "plain http is refused (use https): http://example.com/feed");
}

// A request that goes away mid-transfer leaves no transfer behind, and the loop never waits
// on the network: frames keep coming while the server holds the answer back.
TEST_F(NetFixture, DestroyingARequestCancelsItAndFramesNeverWait) {
  server.Hang("/hang");
  server.Start();
  {
    WebRequest r = WebRequest::Get(server.Url("/hang"));
    // The handler waits until the server stops, so the request cannot become ready during these
    // frames.
    for (int i = 0; i < 200; ++i) {
      engine.RunFrame();
      EXPECT_FALSE(r.Ready());
    }
    // The transfer is still open here; leaving the block destroys the request, and the count must
    // fall to 0 without another frame.
    EXPECT_EQ(vx::net::ActiveTransfers(), 1u);
  }
  EXPECT_EQ(vx::net::ActiveTransfers(), 0u);

  WebRequest aborted = WebRequest::Get(server.Url("/hang"));
  engine.RunFrame();
  // No frame runs between Abort() and the checks, so cancelling has to take effect inside the
  // call.
  aborted.Abort();
  EXPECT_TRUE(aborted.isDone());
  EXPECT_EQ(aborted.error(), "cancelled");
  EXPECT_EQ(vx::net::ActiveTransfers(), 0u);
}
