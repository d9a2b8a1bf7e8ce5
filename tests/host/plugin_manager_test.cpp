// PluginManager on the emulated host, in a headless engine.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/host/host.h"
#include "game/host/PluginManager.h"

using namespace vx::host;
using volarix::PluginManager;

namespace {

// Runs PluginManager in a default engine, which is headless, so links are recorded as effects and
// not opened unless a test calls SetLive. The opener is set all the same, to prove that it stays
// unused.
struct PluginFixture : ::testing::Test {
  std::unique_ptr<vx::Engine> engine;
  // Borrowed: the component belongs to its game object, so the pointer is of no use after the
  // engine is reset.
  PluginManager* pm = nullptr;
  std::vector<std::string> opened;
  void SetUp() override {
    engine = std::make_unique<vx::Engine>();
    Host::Get().Reset();
    Host::Get().SetUrlOpener([this](const std::string& u) {
      opened.push_back(u);
      return true;
    });
    // Tests below count log lines exactly, so lines left by an earlier test or by the engine's
    // start must go before the component is added.
    vx::LogBuffer::Get().Clear();
    pm = vx::GameObject::Create("PluginManager")->AddComponent<PluginManager>();
  }
  void TearDown() override {
    // The engine goes first, so that anything its objects still record on the host while being
    // destroyed is wiped by the Reset after it.
    engine.reset();
    Host::Get().Reset();
  }
  // Creating an object has no member name, so a New call shows up as an empty string in this list.
  std::vector<std::string> Members() {
    std::vector<std::string> out;
    for (auto& c : Host::Get().calls()) out.push_back(c.member);
    return out;
  }
  std::vector<std::string> CallTexts() {
    std::vector<std::string> out;
    for (auto& c : Host::Get().calls()) {
      std::string t = c.className + "." + c.member + "(";
      // A comma follows each argument, the last one too: a call with two arguments reads
      // "Class.member(a,b,)". Expected texts have to end the same way.
      for (auto& a : c.args) t += a + ",";
      out.push_back(t + ")");
    }
    return out;
  }
};

// The line break at the end matters: the host adds none of its own after it, so the clipboard text
// is exactly this subject followed by the body.
const std::string kSubject = "Hey I am playing this awesome new game called VOLARIX,do give it try and enjoy \n";

}  // namespace

// Adding the component is enough to set Instance; no frame has run yet.
TEST_F(PluginFixture, RegistersItselfAsInstance) { EXPECT_EQ(PluginManager::Instance, pm); }

TEST_F(PluginFixture, RatingOpensTheStoreLinkThroughTheHost) {
  pm->RateApp();
  const std::string link = "market://details?id=" + PluginManager::PACKAGE_IDENTIFIER;
  auto lines = vx::LogBuffer::Get().Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "PluginManager:: OpenURLAndroid : " + link);
  EXPECT_EQ(lines[1], "PluginManager:: OpenURLAndroid : launching intent");
  // The same seven steps as a view intent built by hand, the leading empty name being the creation
  // of the intent.
  EXPECT_EQ(Members(), (std::vector<std::string>{"", "ACTION_VIEW", "setAction", "parse", "setData", "currentActivity",
                                                 "startActivity"}));
  // Headless: the store page is what would open, and nothing is opened.
  ASSERT_EQ(Host::Get().effects().size(), 1u);
  EXPECT_EQ(Host::Get().effects()[0].text, PluginManager::STORE_WEB_PREFIX + PluginManager::PACKAGE_IDENTIFIER);
  EXPECT_FALSE(Host::Get().effects()[0].performed);
  EXPECT_TRUE(opened.empty());
}

TEST_F(PluginFixture, OnTheDesktopLinksReachTheBrowser) {
  // Overrides the headless engine's answer, so the links are really passed to the opener. The
  // rating link arrives as the store's web page, the social page unchanged.
  Host::Get().SetLive([] { return true; });
  pm->RateApp();
  pm->openFacebookLikePage();
  EXPECT_EQ(opened, (std::vector<std::string>{PluginManager::STORE_WEB_PREFIX + PluginManager::PACKAGE_IDENTIFIER,
                                              PluginManager::SOCIAL_PAGE_ADDRESS}));
}

TEST_F(PluginFixture, AFailingHostIsLoggedAndTheGameGoesOn) {
  // With no prefix the host throws from startActivity. RateApp has to catch that and log it, as an
  // exception leaving it would end this test.
  Host::Get().SetStoreWebPrefix("");  // no store app
  pm->RateApp();
  std::string last = vx::LogBuffer::Get().Last();
  // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
  // exception's text free.
  EXPECT_EQ(last.rfind("PluginManager:: OpenURLAndroid Exception : ", 0), 0u) << last;
  EXPECT_NE(last.find("ActivityNotFoundException"), std::string::npos);
  pm->openFacebookLikePage();  // the next call works as before
  EXPECT_EQ(vx::LogBuffer::Get().Last(), "PluginManager:: OpenURLAndroid : launching intent");
}

TEST_F(PluginFixture, NoActivityMeansNothingIsLaunched) {
  Host::Get().SetActivityPresent(false);
  pm->RateApp();
  // Only the line with the link is logged. The lookup of the activity is still recorded, but with
  // nothing found the call stops before "launching intent" and startActivity.
  EXPECT_EQ(vx::LogBuffer::Get().Lines().size(), 1u);
  EXPECT_EQ(Members().back(), "currentActivity");
  EXPECT_TRUE(Host::Get().effects().empty());
}

TEST_F(PluginFixture, ShareWaitsForTheEndOfTheFrameThenOffersTheInvitation) {
  pm->shareGame();
  // shareGame only schedules the share; the host hears nothing until a frame has run.
  EXPECT_TRUE(Host::Get().calls().empty());
  engine->RunFrame();
  auto texts = CallTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(
      texts.back().rfind("vx.host.DesktopActivity.startActivity(Intent{action=\"android.intent.action.CHOOSER\"", 0),
      0u)
      << texts.back();
  const auto& effects = Host::Get().effects();
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0].kind, HostEffect::Kind::Clipboard);
  EXPECT_EQ(effects[0].text, kSubject + pm->shareBody());
  EXPECT_EQ(pm->shareSubject(), kSubject);
  EXPECT_EQ(pm->shareBody(), PluginManager::STORE_WEB_PREFIX + PluginManager::PACKAGE_IDENTIFIER);
  // The session is headless, so the clipboard is not really written and the notice says "ready to
  // share" where a live one says "copied".
  EXPECT_EQ(Host::Get().TakeNotices(), std::vector<std::string>{"Share Via: the invitation is ready to share"});
  bool titled = false, subject = false;
  for (auto& t : texts) {
    titled |= t.find("\"Share Via\"") != std::string::npos;
    // The recorded argument keeps the subject's line break as it is, unescaped, inside the quotes.
    subject |= t == "android.content.Intent.putExtra(\"android.intent.extra.SUBJECT\",\"" + kSubject + "\",)";
  }
  EXPECT_TRUE(titled);
  EXPECT_TRUE(subject);
}

TEST_F(PluginFixture, EveryShareEntryPointMakesTheSameShare) {
  std::vector<std::function<void()>> shares = {[&] { pm->shareGame(); }, [&] { pm->shareAndroidGame(); },
                                               [&] { pm->shareGameOnFB(); }, [&] { pm->shareMyScoreOnFB(123); },
                                               [&] { pm->shareMyScreenShot("/tmp/shot.png"); }};
  std::vector<std::string> first;
  for (auto& share : shares) {
    // Clearing the record lets each share be compared alone with the first one. The score and the
    // picture's path leave no trace in the calls.
    Host::Get().ClearRecord();
    share();
    engine->RunFrame();
    if (first.empty())
      first = CallTexts();
    else
      EXPECT_EQ(CallTexts(), first);
  }
  // Were nothing recorded at all, first would stay empty and the loop would compare nothing; this
  // check catches that.
  EXPECT_FALSE(first.empty());
}

TEST_F(PluginFixture, TwoSharesInOneFrameAreTwoShares) {
  pm->shareGame();
  pm->shareGame();
  engine->RunFrame();
  // Requests are not merged, and both finish within the same frame.
  EXPECT_EQ(Host::Get().TakeNotices().size(), 2u);
}

TEST_F(PluginFixture, QueriesFallBackWithoutAnActivity) {
  // These methods use an activity held by the component, which stays unset until
  // SetActivityForTests. RateApp differs in that it looks the activity up on the host during the
  // call.
  pm->PerformVibrate();
  EXPECT_EQ(pm->getScreenShotDirectory(), "");
  EXPECT_FALSE(pm->isNetwrokAvailable());
  EXPECT_EQ(pm->getTodaysDateStr(), "");
  EXPECT_FALSE(pm->isDateEquals("2026-01-01"));
  EXPECT_FALSE(pm->isDateAfter("2026-01-01"));
  EXPECT_EQ(pm->remainingTimeForNextMission(), "00:00");
  pm->reportGameLauchedOnNextDay();
  EXPECT_FALSE(pm->isTabletScreen());
  pm->openYoutubeTutorialVideo();
  pm->OnClickLeaderBoard();
  pm->SubmitScoreToLeaderBoard(5);
  pm->moreGames();
  EXPECT_TRUE(Host::Get().calls().empty());  // nothing asked of the host
  EXPECT_TRUE(vx::LogBuffer::Get().Lines().empty());
}

TEST_F(PluginFixture, WithAnActivityVibrationIsRecordedAndUnknownQueriesFallBack) {
  // The lookup is recorded as a call but not as an effect, so the effect counts below start from
  // zero.
  pm->SetActivityForTests(AsObject(GetStatic(kPlayerClass, "currentActivity")));
  pm->PerformVibrate();
  ASSERT_EQ(Host::Get().effects().size(), 1u);
  EXPECT_EQ(Host::Get().effects()[0].kind, HostEffect::Kind::Vibrate);
  EXPECT_EQ(Host::Get().effects()[0].text, "100");
  // In a live session a game controller rumbles for it; a headless one only records it.
  std::vector<int> rumbles;
  Host::Get().SetVibrator([&](int ms) {
    rumbles.push_back(ms);
    return true;
  });
  Host::Get().SetLive([] { return true; });
  pm->PerformVibrate();
  Host::Get().SetLive([] { return false; });
  pm->PerformVibrate();
  // Of the three vibrations only the middle one was live, so the vibrator ran once, for 100 ms,
  // while all three were kept as effects.
  EXPECT_EQ(rumbles, std::vector<int>{100});
  ASSERT_EQ(Host::Get().effects().size(), 3u);
  EXPECT_TRUE(Host::Get().effects()[1].performed);
  EXPECT_FALSE(Host::Get().effects()[2].performed);
  // The desktop activity has no such method: the failure is logged and the fallback returned.
  EXPECT_EQ(pm->remainingTimeForNextMission(), "00:00");
  EXPECT_EQ(vx::LogBuffer::Get().Last().rfind("PluginManager:: remainingTimeForNextMission Exception : ", 0), 0u);
}
