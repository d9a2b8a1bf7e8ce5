// The host bridge's own rules: what the desktop opens, what it refuses, what it records.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/host/host.h"

using namespace vx::host;

namespace {

// Host::Get() hands every test the same host, so whatever one test sets would carry over to the
// next. Each test therefore starts and ends with Reset, and links land in the opened list instead
// of a real browser.
struct HostFixture : ::testing::Test {
  std::vector<std::string> opened;
  void SetUp() override {
    // Reset has to come first: it also drops the live override, so calling it after SetLive would
    // undo the setup.
    Host::Get().Reset();
    Host::Get().SetLive([] { return true; });
    Host::Get().SetUrlOpener([this](const std::string& u) {
      opened.push_back(u);
      return true;
    });
  }
  // The opener lambda captures this fixture, so the host must not keep it once the test is over.
  void TearDown() override { Host::Get().Reset(); }

  // A view intent started on the current activity, as the game builds it.
  void View(const std::string& url) {
    JObject intent = New("android.content.Intent");
    // The constant is an argument, so its lookup runs and is recorded before setAction itself. In
    // the same way parse comes before setData and currentActivity before startActivity, which
    // gives the seven calls counted in EveryCallIsRecordedInOrderWithItsArguments.
    Call(intent, "setAction", {GetStatic("android.content.Intent", "ACTION_VIEW")});
    Call(intent, "setData", {CallStatic("android.net.Uri", "parse", {url})});
    Call(AsObject(GetStatic(kPlayerClass, "currentActivity")), "startActivity", {intent});
  }
};

}  // namespace

TEST(IsWebUrl, OnlyAbsoluteHttpAndHttpsLinks) {
  struct Case {
    const char* url;
    bool web;
  };
  const Case cases[] = {
      {"https://example.com/page?q=1", true},
      {"HTTP://Example.com", true},
      {"http://127.0.0.1:8080/", true},
      {"https://", false},
      {"https:///path", false},
      {"ftp://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=a", false},
      {"https://exa mple.com", false},
      {"https://a.com/\n--x", false},
      {"-https://a.com", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWebUrl(c.url), c.web) << c.url;
}

TEST_F(HostFixture, WebLinksOpenAndStoreLinksBecomeTheStorePage) {
  View("https://example.com/volarix");
  View("market://details?id=com.example.game");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "https://example.com/volarix");
  EXPECT_EQ(opened[1], "https://play.google.com/store/apps/details?id=com.example.game");
  ASSERT_EQ(Host::Get().effects().size(), 2u);
  EXPECT_TRUE(Host::Get().effects()[1].performed);
}

// Anything else has no handler: the call throws, as on a device without such an app, and
// nothing reaches the browser.
TEST_F(HostFixture, OtherLinksAreRefusedAndNeverOpened) {
  // The market links here fail for different reasons: an id with characters beyond a plain package
  // name, an empty id, and a search instead of a details page. The https link fails on the space
  // inside it.
  const char* links[] = {
      "file:///etc/passwd",   "javascript:alert(1)", "intent://x#Intent;end",       "market://details?id=a;rm -rf ~",
      "market://details?id=", "market://search?q=x", "https://a.com/ --new-window", ""};
  for (const char* url : links) {
    SCOPED_TRACE(url);
    EXPECT_THROW(View(url), HostException);
    // A call that throws is still recorded, as the last entry and with the exception's text in
    // failure.
    EXPECT_EQ(Host::Get().calls().back().member, "startActivity");
    EXPECT_NE(Host::Get().calls().back().failure.find("ActivityNotFoundException"), std::string::npos);
  }
  EXPECT_TRUE(opened.empty());
  // This same link opens in WebLinksOpenAndStoreLinksBecomeTheStorePage, so the empty prefix alone
  // is what makes it fail here.
  Host::Get().SetStoreWebPrefix("");  // no store at all
  EXPECT_THROW(View("market://details?id=com.example.game"), HostException);
  EXPECT_TRUE(opened.empty());
}

TEST_F(HostFixture, HeadlessRunsOnlyRecord) {
  // Replaces the fixture's live answer. The intent still succeeds, but the opener is skipped and
  // the effect is kept with performed false.
  Host::Get().SetLive([] { return false; });
  View("https://example.com/");
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(Host::Get().effects().size(), 1u);
  EXPECT_EQ(Host::Get().effects()[0].text, "https://example.com/");
  EXPECT_FALSE(Host::Get().effects()[0].performed);
}

TEST_F(HostFixture, LiveOnlyWithAWindowedEngine) {
  // Takes away the fixture's live override, so that live() answers from the engine instead.
  Host::Get().Reset();
  EXPECT_FALSE(Host::Get().live());  // no engine
  {
    // The inner scope destroys this engine before the windowed one is built, so the two never
    // exist together.
    vx::Engine headless;  // the default configuration is headless
    EXPECT_FALSE(Host::Get().live());
  }
  vx::EngineConfig cfg;
  cfg.headless = false;
  vx::Engine windowed(cfg);
  EXPECT_TRUE(Host::Get().live());
}

TEST_F(HostFixture, EveryCallIsRecordedInOrderWithItsArguments) {
  View("https://example.com/");
  const auto& calls = Host::Get().calls();
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0].kind, HostCall::Kind::New);
  EXPECT_EQ(calls[0].className, "android.content.Intent");
  EXPECT_EQ(calls[1].member, "ACTION_VIEW");
  EXPECT_EQ(calls[2].member, "setAction");
  // Text arguments are recorded in quotes, and a constant shows up as its value, not its name.
  EXPECT_EQ(calls[2].args, std::vector<std::string>{"\"android.intent.action.VIEW\""});
  EXPECT_EQ(calls[3].kind, HostCall::Kind::CallStatic);
  EXPECT_EQ(calls[3].member, "parse");
  EXPECT_EQ(calls[5].member, "currentActivity");
  // An object argument is written out with its contents, nested objects included, so one line
  // shows the whole intent that was started.
  EXPECT_EQ(calls[6].args[0],
            "Intent{action=\"android.intent.action.VIEW\", data=Uri{uriString=\"https://example.com/\"}}");
  for (auto& c : calls) EXPECT_TRUE(c.failure.empty());
}

TEST_F(HostFixture, BridgeErrorsThrowAndAreRecorded) {
  EXPECT_THROW(New("android.content.Nope"), HostException);
  EXPECT_THROW(GetStatic("android.content.Intent", "ACTION_NOPE"), HostException);
  EXPECT_THROW(CallStatic("android.net.Uri", "parse", {42}), HostException);
  EXPECT_THROW(Call(nullptr, "setAction", {}), HostException);
  JObject intent = New("android.content.Intent");
  EXPECT_THROW(Call(intent, "setAction", {}), HostException);
  EXPECT_THROW(Call(intent, "fly", {}), HostException);
  EXPECT_THROW(Call(intent, "setData", {intent}), HostException);
  // Four calls fail before the intent exists, the one on a null object included, and three fail on
  // it. Creating the intent succeeds and adds nothing, so the sum is 7.
  size_t failures = 0;
  for (auto& c : Host::Get().calls()) failures += !c.failure.empty();
  EXPECT_EQ(failures, 7u);
}

TEST_F(HostFixture, TextShareGoesToTheClipboardWithANotice) {
  std::vector<std::string> clip;
  Host::Get().SetClipboard([&](const std::string& t) {
    clip.push_back(t);
    return true;
  });
  // The subject heads the clipboard text on its own line, with or without a break of its own.
  for (const char* subject : {"Play this\n", "Play this"}) {
    SCOPED_TRACE(subject);
    // The clipboard lambda keeps appending, so the list is emptied for each subject to let the
    // count of one hold.
    clip.clear();
    JObject send = New("android.content.Intent");
    Call(send, "setAction", {GetStatic("android.content.Intent", "ACTION_SEND")});
    Call(send, "setType", {std::string("text/plain")});
    Call(send, "putExtra", {GetStatic("android.content.Intent", "EXTRA_SUBJECT"), std::string(subject)});
    Call(send, "putExtra", {GetStatic("android.content.Intent", "EXTRA_TEXT"), std::string("https://x.org/")});
    // The chooser wraps the send intent, and its title becomes the start of the notice checked
    // below.
    JValue chooser = CallStatic("android.content.Intent", "createChooser", {send, std::string("Share Via")});
    Call(AsObject(GetStatic(kPlayerClass, "currentActivity")), "startActivity", {chooser});
    ASSERT_EQ(clip.size(), 1u);
    EXPECT_EQ(clip[0], "Play this\nhttps://x.org/");
    EXPECT_EQ(Host::Get().TakeNotices(),
              std::vector<std::string>{"Share Via: the invitation was copied to the clipboard"});
    // Taking the notices also empties them, so each one is shown once.
    EXPECT_TRUE(Host::Get().TakeNotices().empty());
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(HostFixture, NothingIsInstalledToLaunch) {
  JObject pm = AsObject(Call(AsObject(GetStatic(kPlayerClass, "currentActivity")), "getPackageManager"));
  // An unknown package gives a null object and no exception, so callers have to check the result.
  EXPECT_EQ(AsObject(Call(pm, "getLaunchIntentForPackage", {std::string("com.example.other")})), nullptr);
}
