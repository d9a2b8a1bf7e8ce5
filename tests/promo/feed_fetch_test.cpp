// The feed fetched from a loopback server, good answers and faults: what is stored, what the
// window shows afterwards, the log lines, and that the frames go on while a request waits.
// Each case also prints the web layer's longest share of one frame (the figure itself is
// watched in bench/bench_promo.cpp, not here).
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/transform.h"
#include "engine/data/loader.h"
#include "engine/data/resources.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_raw_image.h"
#include "game/promo/GamePromoUI.h"
#include "tests/net/loopback_server.h"
#include "tests/promo/promo_fixture.h"

using namespace vxtest;
using volarix::GamePromotion;

namespace {

// A file that cannot be opened gives an empty string, not an error: the iterator is at its end
// from the start.
std::string ReadAsset(const std::string& rel) {
  std::ifstream f(vx::Resources::AssetDir() + "/" + rel, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A PNG whose header (with its check sum right) declares 30000x30000 pixels; no pixel follows.
std::string HugePngHeader() {
  std::string chunk("IHDR");
  for (uint32_t v : {30000u, 30000u})
    for (int i = 3; i >= 0; --i) chunk += static_cast<char>((v >> (8 * i)) & 0xff);
  chunk += std::string("\x08\x06\x00\x00\x00", 5);
  uint32_t crc = 0xffffffffu;
  for (unsigned char c : chunk) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xffffffffu;
  std::string s("\x89PNG\r\n\x1a\n\x00\x00\x00\x0d", 12);
  s += chunk;
  for (int i = 3; i >= 0; --i) s += static_cast<char>((crc >> (8 * i)) & 0xff);
  return s;
}

// Short means that version 1 was stored along with a feed whose second promotion is cut off.
enum class Stored { Nothing, V1, V2, Short };

struct FetchCase {
  const char* name;
  const char* feedPath;
  bool askedFirst;      // v1 stored and the window asked for the list before the fetch
  Stored stored;        // what the store holds afterwards
  const char* logLine;  // a line (its start) the fetch writes, gated lines switched on
  const char* slot1;    // the first slot's title in a window opened after the fetch
  bool slot1Icon;       // whether that slot shows a downloaded picture
  // When this is null, Run skips the check for an icon line.
  const char* iconLog = nullptr;
};

struct FeedFetch : PromoFixture {
  LoopbackServer server;
  std::string v1, v2, shortFeed;

  // A marker row and three promotions. Only the first carries the version; the others have a null
  // control cell. Cell 4, the icon link, is pointed at the loopback server so that pictures come
  // from there too.
  std::vector<Row> Rows(const std::string& version, const std::string& prefix, const std::string& icon) {
    std::vector<Row> rows{{"####"}};
    for (int i = 0; i < 3; ++i) {
      Row r = Promo(i == 0 ? Cell(version) : std::nullopt, prefix + " " + std::to_string(i + 1), "com.feed." + std::to_string(i));
      r[4] = server.Url(icon);
      rows.push_back(r);
    }
    return rows;
  }

  void SetUp() override {
    PromoFixture::SetUp();
    v1 = Feed(Rows("1", "Feed", "/icon.png"));
    v2 = Feed(Rows("2", "New", "/icon.png"));
    auto rows = Rows("1", "Feed", "/icon.png");
    rows[2].resize(3);
    shortFeed = Feed(rows);
    server.Text("/good", v1);
    server.Text("/v2", v2);
    // Answers late enough for the window to ask first, whatever the machine's load.
    server.TextAfter("/good-late", v1, 300);
    server.TextAfter("/v2-late", v2, 300);
    server.Status("/500", 500);
    server.Text("/notjson", "<html><body>Sign in to continue</body></html>", "text/html");
    server.Text("/truncated", v1.substr(0, v1.size() / 2));
    server.Text("/short", shortFeed);
    server.Text("/big", std::string(5 << 20, ' '));
    server.Hang("/hang");
    server.Drip("/drip", std::chrono::milliseconds(100));
    server.RedirectTo("/loop", "/loop");
    server.Text("/badicon-feed", Feed(Rows("1", "Feed", "/notimage.png")));
    server.Text("/hugeicon-feed", Feed(Rows("1", "Feed", "/huge.png")));
    server.Text("/icon.png", ReadAsset("promo/sample/icons/puzzle_peaks.png"), "image/png");
    server.Text("/notimage.png", "<html>moved</html>", "image/png");
    server.Text("/huge.png", HugePngHeader(), "image/png");
    server.Start();
  }

  // The scene owns the window. This pointer is stale once the engine is reset between cases, and
  // Run sets it anew.
  vx::GameObject* window = nullptr;

  // One slot with a built-in title, which shows when no feed list can be used. "#slot1" in
  // defaultGameList refers to the slot's id. The window starts inactive, so it opens only when Run
  // activates it after the fetch.
  vx::GameObject* BuildWindow() {
    nlohmann::json slot = {{"name", "PromoItem_1"}, {"id", "slot1"},
                           {"components", {{{"type", "UIButton"}}, {{"type", "MyPromoDefault"}, {"title", "Built-in 1"}, {"packageName", "com.builtin.one"}}}},
                           {"children", {{{"name", "Label"}, {"components", {{{"type", "UILabel"}, {"text", "Built-in 1"}}}}},
                                         {{"name", "GameIcon"}, {"components", {{{"type", "UIRawImage"}}}}}}}};
    nlohmann::json node = {{"name", "PromoWindow"}, {"active", false},
                           {"components", {{{"type", "GamePromoUI"}, {"defaultGameList", {"#slot1"}}}}},
                           {"children", {{{"name", "Panel"}, {"components", {{{"type", "UIWidget"}}}}, {"children", {slot}}}}}};
    return engine->scenes().active().AddRoot(vx::BuildTree(node, "test window"));
  }

  // Plays one case from the fetch to the opened window. The store, the address and the log switch
  // are set before the component becomes active, as the request starts from there.
  void Run(const FetchCase& c) {
    SCOPED_TRACE(c.name);
    if (c.askedFirst) {
      vx::Prefs::SetString(GamePromotion::KEY_PROMO_VERSION, "1");
      vx::Prefs::SetString(GamePromotion::KEY_PROMO_JSON, v1);
    }
    GamePromotion::Log_Enabled = true;
    GamePromotion::feedAddressOverride = server.Url(c.feedPath);
    window = BuildWindow();
    auto go = std::make_unique<vx::GameObject>("GamePromotion");
    // Kept inactive while it is added to the scene, so that the pump figures are reset before the
    // request begins.
    go->SetActive(false);
    auto* promotion = go->AddComponent<GamePromotion>();
    engine->scenes().active().AddRoot(std::move(go));
    vx::net::ResetPumpStats();
    promotion->gameObject()->SetActive(true);
    // The window asks while the answer is on its way: the stored list, and its version.
    if (c.askedFirst) {
      // Reading the stored list first makes "1" the version in use: the answer from /good-late
      // then counts as the same, the one from /v2-late as new. A failed ASSERT leaves only Run, so
      // the caller still cleans up and goes on to the next case.
      ASSERT_TRUE(promotion->getPromoList());
    }
    const int frames = RunUntilQuiet();
    std::printf("[ case ] %-34s %6d frames in flight, web layer at most %.3f ms of a frame\n", c.name, frames,
                vx::net::LongestPump() * 1000);

    EXPECT_TRUE(vx::LogBuffer::Get().Contains("CheckForGamePromotions -- > " + server.Url(c.feedPath)));
    // Only the start of the line is compared, so a case may leave out a changing end such as the
    // offset in the truncated JSON error.
    EXPECT_EQ(LinesStarting(c.logLine).size(), 1u) << ::testing::PrintToString(vx::LogBuffer::Get().Lines());
    // The default "none" tells a key that was never written from one with a stored value.
    const std::string version = vx::Prefs::GetString(GamePromotion::KEY_PROMO_VERSION, "none");
    const std::string text = vx::Prefs::GetString(GamePromotion::KEY_PROMO_JSON, "none");
    switch (c.stored) {
      case Stored::Nothing: EXPECT_EQ(version, "none"); EXPECT_EQ(text, "none"); break;
      // The two icon cases store their own feed text, which differs from v1 in the icon links, so
      // the expected text is looked up by path.
      case Stored::V1: EXPECT_EQ(version, "1"); EXPECT_EQ(text, c.askedFirst ? v1 : server_text(c.feedPath)); break;
      // The new text is stored, yet the slot below still has to show "Feed 1": the list read
      // before the answer stays in use for this run.
      case Stored::V2: EXPECT_EQ(version, "2"); EXPECT_EQ(text, v2); break;
      case Stored::Short: EXPECT_EQ(version, "1"); EXPECT_EQ(text, shortFeed); break;
    }

    window->SetActive(true);
    // Opening the window starts the icon download, so the frames have to run until quiet again
    // before the slot is checked.
    RunUntilQuiet();
    vx::GameObject* slot = window->transform()->FindDescendant("PromoItem_1")->gameObject();
    EXPECT_EQ(slot->transform()->FindDescendant("Label")->gameObject()->GetComponent<vx::UILabel>()->text(), c.slot1);
    EXPECT_EQ(slot->transform()->FindDescendant("GameIcon")->gameObject()->GetComponent<vx::UIRawImage>()->hasRuntimeTexture(), c.slot1Icon);
    if (c.iconLog) {
      EXPECT_EQ(LinesStarting(c.iconLog).size(), 1u) << ::testing::PrintToString(vx::LogBuffer::Get().Lines());
    }
  }
  // Builds the served text again from the same rows as SetUp. It knows only the paths of cases
  // that store version 1 without asking first; other paths get v1.
  std::string server_text(const char* path) {
    std::string p = path;
    if (p == "/badicon-feed") return Feed(Rows("1", "Feed", "/notimage.png"));
    if (p == "/hugeicon-feed") return Feed(Rows("1", "Feed", "/huge.png"));
    return v1;
  }
};

}  // namespace

TEST_F(FeedFetch, AnswersAndFaults) {
  // 30000x30000 is 900 million pixels against a limit of 16777216 (4096x4096). Both strings must
  // outlive the table below, which keeps only their c_str pointers.
  const std::string huge = "GamePromoUI:: loadGameIcon :: " + server.Url("/huge.png") +
                           " : error : image of 30000x30000 pixels is larger than the 16777216-pixel limit";
  const std::string bad = "GamePromoUI:: loadGameIcon :: " + server.Url("/notimage.png") + " : error : not a PNG or JPEG image";
  // A fault in the feed leaves the built-in title in the slot, while a fault in an icon costs only
  // the picture: the title is still "Feed 1" and the feed is still stored.
  const FetchCase cases[] = {
      {"a good feed", "/good", false, Stored::V1, "GamePromotion -- Updating the pref", "Feed 1", true},
      {"the same version again", "/good-late", true, Stored::V1, "GamePromotion -- returning as Versions are same :: ", "Feed 1", true},
      {"a new version (shown next run)", "/v2-late", true, Stored::V2, "GamePromotion -- promoVersion 1 : newVersion : 2", "Feed 1", true},
      {"500", "/500", false, Stored::Nothing, "CheckForGamePromotions <-- Error :: HTTP error 500", "Built-in 1", false},
      {"a body that is not JSON", "/notjson", false, Stored::Nothing,
       "CheckForGamePromotions <-- Parsing Exception :: the feed is not a data table: the response must be an object at offset 0",
       "Built-in 1", false},
      {"truncated JSON", "/truncated", false, Stored::Nothing,
       "CheckForGamePromotions <-- Parsing Exception :: the feed is not a data table: unterminated string at offset", "Built-in 1", false},
      {"a row of 3 cells", "/short", false, Stored::Short,
       "CheckForGamePromotions <-- Parsing Exception :: row 2 has 3 cells; cell 3 is missing", "Built-in 1", false},
      {"a 5 MiB body", "/big", false, Stored::Nothing, "CheckForGamePromotions <-- Error :: response larger than 1048576 bytes",
       "Built-in 1", false},
      {"a redirect loop", "/loop", false, Stored::Nothing, "CheckForGamePromotions <-- Error :: too many redirects (more than 3)",
       "Built-in 1", false},
      {"an icon that is not an image", "/badicon-feed", false, Stored::V1, "GamePromotion -- Updating the pref", "Feed 1", false,
       bad.c_str()},
      {"an icon of 30000x30000 declared", "/hugeicon-feed", false, Stored::V1, "GamePromotion -- Updating the pref", "Feed 1", false,
       huge.c_str()},
  };
  for (const FetchCase& c : cases) {
    Run(c);
    // A fresh run for the next case: new engine, store emptied, class state back to a launch's.
    engine.reset();
    vx::Prefs::DeleteAll();
    vx::Prefs::Save();
    // The base fixture's steps are called by name, so the server keeps running with its paths and
    // the feed texts stay valid. SetUp also runs after the last case, which leaves a live fixture
    // for the test's own TearDown.
    PromoFixture::TearDown();
    PromoFixture::SetUp();
  }
}

// The slow faults: each request ends at the fetch's time limit while frames keep coming. The
// limit is the web layer's 15 seconds; here it is cut to 600 ms, so the drip keeps bytes coming
// past the limit and the test does not sit out the real one.
TEST_F(FeedFetch, ASlowServerIsGivenUpAtTheLimit) {
  EXPECT_EQ(GamePromotion::feedTimeoutMs, 15000);
  struct Restore {
    ~Restore() { GamePromotion::feedTimeoutMs = vx::net::RequestOptions{}.totalTimeoutMs; }
  } restore;
  GamePromotion::feedTimeoutMs = 600;
  Run({"a server that never answers", "/hang", false, Stored::Nothing, "CheckForGamePromotions <-- Error :: timed out", "Built-in 1", false});
  engine.reset();
  PromoFixture::TearDown();
  PromoFixture::SetUp();
  GamePromotion::feedTimeoutMs = 600;
  Run({"a byte every 100 ms", "/drip", false, Stored::Nothing, "CheckForGamePromotions <-- Error :: timed out", "Built-in 1", false});
}

TEST_F(FeedFetch, WithTheSwitchOffOnlyTheAddressIsLogged) {
  GamePromotion::feedAddressOverride = server.Url("/500");
  auto go = std::make_unique<vx::GameObject>("GamePromotion");
  go->AddComponent<GamePromotion>();
  engine->scenes().active().AddRoot(std::move(go));
  RunUntilQuiet();
  // The feed's gated lines stay off; the web layer says why under its own name.
  EXPECT_EQ(vx::LogBuffer::Get().Lines(),
            (std::vector<std::string>{"CheckForGamePromotions -- > " + server.Url("/500"),
                                      "web request: " + server.Url("/500") + " failed: HTTP error 500"}));
}

TEST_F(FeedFetch, TheAddressComesFromTheSettingsFileUnlessOverridden) {
  auto go = std::make_unique<vx::GameObject>("GamePromotion");
  // The object is never added to the scene; the test only calls its methods. It exists before the
  // settings are loaded, so the address has to be put together on each call.
  auto* p = go->AddComponent<GamePromotion>();
  GamePromotion::feedAddressOverride.clear();
  ASSERT_TRUE(GamePromotion::LoadFeedSettings());
  EXPECT_EQ(p->FeedAddress(), "https://spreadsheets.google.com/tq?key=ENTER_FILE_KEY");
  // The space, slash, question mark and ampersand must be escaped, or the ampersand would end the
  // key and begin another parameter.
  p->GSHEET_FILE_KEY = "a key/with?odd&chars";
  EXPECT_EQ(p->FeedAddress(), "https://spreadsheets.google.com/tq?key=a%20key%2Fwith%3Fodd%26chars");
  GamePromotion::feedAddressOverride = "http://127.0.0.1:9/feed";
  EXPECT_EQ(p->FeedAddress(), "http://127.0.0.1:9/feed");
  EXPECT_FALSE(GamePromotion::LoadFeedSettings("settings/no_such_file.json"));
  EXPECT_EQ(LinesStarting("GamePromotion: cannot read the feed settings").size(), 1u);
  // A failed load must not stop a later good one.
  ASSERT_TRUE(GamePromotion::LoadFeedSettings());
}
