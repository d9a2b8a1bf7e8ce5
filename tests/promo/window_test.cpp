// The promotion window: slots re-labelled from the list, icons downloaded from a loopback
// server, tapping a slot starts an installed game or opens its link, the back key.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/loader.h"
#include "engine/data/resources.h"
#include "engine/render/ui_font.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_raw_image.h"
#include "game/promo/GamePromoUI.h"
#include "game/promo/MyPromoDefault.h"
#include "tests/net/loopback_server.h"
#include "tests/promo/promo_fixture.h"

using namespace vxtest;
using volarix::GamePromotion;
using volarix::GamePromoUI;

namespace {

// Binary mode keeps the PNG bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so a wrong path shows up later as an icon that fails to decode.
std::string ReadAsset(const std::string& rel) {
  std::ifstream f(vx::Resources::AssetDir() + "/" + rel, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Tests register their extra routes, start the server, store a feed, start the promotion and build
// the window, then open it. `window`, `promotion` and `slots` are plain pointers into objects the
// scene owns, so they are dead once TearDown resets the engine. `slots` counts from 0 while the
// object names and the OnClickPromo_ methods count from 1: slots[4] is PromoItem_5.
struct PromoWindow : PromoFixture {
  LoopbackServer server;
  vx::GameObject* window = nullptr;
  vx::GameObject* promotion = nullptr;
  std::vector<vx::GameObject*> slots;

  // The base SetUp has to come first, since it makes the engine and points the feed at a closed
  // port. The server is only given its routes here; each test that needs it calls Start once its
  // own routes are in. /broken.png answers with an HTML body, so the failure it causes is in
  // decoding and not in the transfer.
  void SetUp() override {
    PromoFixture::SetUp();
    server.Text("/icon.png", ReadAsset("promo/sample/icons/comet_kart.png"), "image/png");
    server.Text("/broken.png", "<html>gone</html>", "text/html");
  }

  // The window with ten slots, each with its built-in game, a Label and a GameIcon, built
  // from data as a scene holds it.
  void BuildWindow() {
    // `refs` ties the window to its slots: "#slot3" in defaultGameList names the node whose id is
    // "slot3". Both arrays grow in the same loop, so a slot and its built-in game share a
    // position.
    nlohmann::json children = nlohmann::json::array(), refs = nlohmann::json::array();
    for (int i = 1; i <= 10; ++i) {
      std::string n = std::to_string(i);
      children.push_back({{"name", "PromoItem_" + n}, {"id", "slot" + n},
                          {"components", {{{"type", "UIButton"}},
                                          {{"type", "MyPromoDefault"}, {"title", "Built-in " + n}, {"packageName", "com.builtin.game" + n}}}},
                          {"children", {{{"name", "Label"}, {"components", {{{"type", "UILabel"}, {"text", "Built-in " + n}}}}},
                                        {{"name", "GameIcon"},
                                         {"components", {{{"type", "UIRawImage"}, {"texture", "textures/promo/slot_default.png"}}}}}}}});
      refs.push_back("#slot" + n);
    }
    // The window is built inactive, so that nothing is shown or downloaded until a test activates
    // it.
    nlohmann::json node = {{"name", "PromoWindow"}, {"active", false},
                           {"components", {{{"type", "UIWidget"}, {"stretch", true}}, {{"type", "GamePromoUI"}, {"defaultGameList", refs}}}},
                           {"children", {{{"name", "Panel"}, {"components", {{{"type", "UIWidget"}}}}, {"children", children}}}}};
    window = engine->scenes().active().AddRoot(vx::BuildTree(node, "test window"));
    for (int i = 1; i <= 10; ++i) slots.push_back(window->transform()->FindDescendant("PromoItem_" + std::to_string(i))->gameObject());
  }
  // Unless a test changes feedAddressOverride first, the fetch goes to the fixture's closed port
  // and fails, which leaves the stored text as the only source of the list.
  void StartPromotion() {
    auto go = std::make_unique<vx::GameObject>("GamePromotion");
    go->AddComponent<GamePromotion>();
    promotion = engine->scenes().active().AddRoot(std::move(go));
  }
  // Writes the two keys a successful fetch would leave behind. The version is "1" whatever the
  // text says, which agrees with the control cell that Entries writes.
  void Store(const std::string& text) {
    vx::Prefs::SetString(GamePromotion::KEY_PROMO_JSON, text);
    vx::Prefs::SetString(GamePromotion::KEY_PROMO_VERSION, "1");
  }
  // Returns once no transfer is left, so labels and icons can be checked straight away. A server
  // that hangs would hold it up; such a test activates the window itself.
  void Open() {
    window->SetActive(true);
    RunUntilQuiet();
  }
  std::string LabelOf(int i) { return slots[i]->transform()->FindDescendant("Label")->gameObject()->GetComponent<vx::UILabel>()->text(); }
  vx::UIRawImage* IconOf(int i) { return slots[i]->transform()->FindDescendant("GameIcon")->gameObject()->GetComponent<vx::UIRawImage>(); }
  // Effects pile up from the host's reset in SetUp, so the counts are totals for the test and not
  // for the last tap.
  std::vector<vx::host::HostEffect> Effects(vx::host::HostEffect::Kind k) {
    std::vector<vx::host::HostEffect> out;
    for (auto& e : vx::host::Host::Get().effects())
      if (e.kind == k) out.push_back(e);
    return out;
  }
};

// Row 0 is the "####" header, so entry "Feed k" sits at rows[k]. Only the first entry carries the
// version in its control cell; the others have null there. Cell 4 is the icon address, replaced so
// that every entry asks for the same picture.
std::vector<Row> Entries(int n, const std::string& iconUrl) {
  std::vector<Row> rows{{"####"}};
  for (int i = 0; i < n; ++i) {
    Row r = Promo(i == 0 ? Cell("1") : std::nullopt, "Feed " + std::to_string(i + 1), "com.feed.game" + std::to_string(i + 1));
    r[4] = iconUrl;
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

TEST_F(PromoWindow, ThreeEntriesTakeTheFirstSlotsAndTheRestKeepTheirBuiltInLook) {
  server.Start();
  Store(Feed(Entries(3, server.Url("/icon.png"))));
  StartPromotion();
  BuildWindow();
  engine->RunFrame();
  Open();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(LabelOf(i), "Feed " + std::to_string(i + 1));
    ASSERT_TRUE(IconOf(i)->hasRuntimeTexture()) << i;
  }
  for (int i = 3; i < 10; ++i) {
    EXPECT_EQ(LabelOf(i), "Built-in " + std::to_string(i + 1));
    EXPECT_FALSE(IconOf(i)->hasRuntimeTexture());
    EXPECT_EQ(IconOf(i)->shownPath(), "textures/promo/slot_default.png");
  }
  EXPECT_EQ(LinesStarting("GamePromoUI:: loadGameIcon :: download Complete").size(), 3u);
  // What follows "pkg :" in this line is the entry's click link, not its package name.
  EXPECT_EQ(LinesStarting("loadGameIcon :: pkg : https://games.example/Feed 1 icon : " + server.Url("/icon.png")).size(), 1u);

  // Slot 5 has no feed entry: its built-in game's store page, or the game when installed.
  window->GetComponent<GamePromoUI>()->OnClickPromo_5();
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("OpenGame:: defaultGameList :: com.builtin.game5"));
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("PluginManager:: OpenURLAndroid : market://details?id=com.builtin.game5"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=com.builtin.game5");

  // The same tap now finds a desktop entry and launches it. The effect's text is the path of that
  // entry, and `opened` stays at 1 because no link is used.
  std::string entry = Install("com.builtin.game5");
  window->GetComponent<GamePromoUI>()->OnClickPromo_5();
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("PluginManager:: openApp bundleID : com.builtin.game5"));
  auto launches = Effects(vx::host::HostEffect::Kind::LaunchApp);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].text, entry);
  EXPECT_TRUE(launches[0].performed);
  EXPECT_EQ(opened.size(), 1u);

  // A feed slot: its click link, or the installed game.
  window->GetComponent<GamePromoUI>()->OnClickPromo_2();
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("OpenGame:: promoList :: https://games.example/Feed 2"));
  // The click link holds a space: no browser gets it, and the failure is only logged.
  EXPECT_EQ(LinesStarting("PluginManager:: OpenURLAndroid Exception : android.content.ActivityNotFoundException").size(), 1u);
  Install("com.feed.game2");
  window->GetComponent<GamePromoUI>()->OnClickPromo_2();
  // Two in total: the launch of com.builtin.game5 above and this one.
  EXPECT_EQ(Effects(vx::host::HostEffect::Kind::LaunchApp).size(), 2u);
}

// Titles in other scripts: each shows as written, laid out in its own direction, with a face
// found for every character.
TEST_F(PromoWindow, TitlesInJapaneseAndArabicShowWithEveryGlyph) {
  server.Start();
  // The titles also end up in the icon addresses, for which the server has no route. Only the
  // labels matter here.
  std::vector<Row> rows{{"####"},
                        Promo(Cell("1"), "空の大冒険", "com.feed.sky", server.Url("")),
                        Promo(std::nullopt, "مغامرة السماء", "com.feed.sama", server.Url(""))};
  Store(Feed(rows));
  StartPromotion();
  BuildWindow();
  engine->RunFrame();
  // The record of missing glyphs is shared by the whole process, so it is emptied just before the
  // window opens; otherwise text drawn earlier could fail the last check.
  vx::UIFont::ClearMissing();
  Open();
  EXPECT_EQ(LabelOf(0), "空の大冒険");
  EXPECT_EQ(LabelOf(1), "مغامرة السماء");
  for (int i = 0; i < 2; ++i) {
    const auto* label = slots[i]->transform()->FindDescendant("Label")->gameObject()->GetComponent<vx::UILabel>();
    const vx::UILabel::Fitted& f = label->Fit();
    EXPECT_GT(f.bounds.width, 10.0f) << i;
    // Slot 0 is Japanese and runs left to right; slot 1 is Arabic and must be laid out right to
    // left.
    EXPECT_EQ(f.rtl, i == 1);
  }
  EXPECT_EQ(vx::UIFont::MissingGlyphs(), std::vector<char32_t>{});
}

TEST_F(PromoWindow, TwelveEntriesShowOnlyTen) {
  server.Start();
  Store(Feed(Entries(12, server.Url("/icon.png"))));
  StartPromotion();
  BuildWindow();
  Open();
  EXPECT_EQ(LabelOf(9), "Feed 10");
  // Ten icon requests, not twelve: entries without a slot cost no download, though the list itself
  // keeps all twelve.
  EXPECT_EQ(LinesStarting("loadGameIcon :: pkg : ").size(), 10u);
  EXPECT_EQ(window->GetComponent<GamePromoUI>()->currentList()->size(), 12u);
}

TEST_F(PromoWindow, AnIconThatCannotBeFetchedOrDecodedLeavesTheBuiltInPicture) {
  server.Start();
  // Three failures at three stages: Feed 1 gets a body that is no image, Feed 2 gets a 404, and
  // Feed 3 is refused for its plain http address. Each entry still changes its slot's label, as
  // the title does not wait for the icon.
  auto rows = Entries(3, server.Url("/broken.png"));
  rows[2][4] = server.Url("/missing.png");
  rows[3][4] = "http://example.com/icon.png";
  Store(Feed(rows));
  StartPromotion();
  BuildWindow();
  Open();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(LabelOf(i), "Feed " + std::to_string(i + 1));
    EXPECT_FALSE(IconOf(i)->hasRuntimeTexture());
  }
  EXPECT_EQ(LinesStarting("GamePromoUI:: loadGameIcon :: " + server.Url("/broken.png") + " : error : not a PNG or JPEG image").size(), 1u);
  EXPECT_EQ(LinesStarting("GamePromoUI:: loadGameIcon :: " + server.Url("/missing.png") + " : error : HTTP error 404").size(), 1u);
  EXPECT_TRUE(vx::LogBuffer::Get().Contains(
      "GamePromoUI:: loadGameIcon :: http://example.com/icon.png : error : plain http is refused (use https): http://example.com/icon.png"));
}

TEST_F(PromoWindow, AWindowOpenedBeforeTheFirstFetchShowsItsDefaultsAndTheFeedNextTime) {
  server.TextAfter("/feed", Feed(Entries(2, server.Url("/icon.png"))), 300);  // answers after the window opens
  server.Start();
  // Has to be set before StartPromotion, which begins the fetch.
  GamePromotion::feedAddressOverride = server.Url("/feed");
  BuildWindow();
  StartPromotion();
  window->SetActive(true);  // same frame as the fetch starts: nothing stored yet
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("GamePromoUI :: promoList == NULL"));
  RunUntilQuiet();
  // The feed is stored by now, yet the open window keeps the look it opened with; the new list
  // appears at the next showing.
  EXPECT_EQ(LabelOf(0), "Built-in 1");
  EXPECT_EQ(vx::Prefs::GetString(GamePromotion::KEY_PROMO_VERSION), "1");

  // The back key on this first showing hides the window and is handled.
  ASSERT_EQ(GamePromoUI::Instance, window->GetComponent<GamePromoUI>());
  EXPECT_TRUE(GamePromoUI::Instance->HandleBackPress());
  EXPECT_FALSE(window->activeSelf());
  EXPECT_EQ(GamePromoUI::Instance, nullptr);  // later showings: the main screen's own handling

  Open();
  EXPECT_EQ(LabelOf(0), "Feed 1");
  EXPECT_EQ(LabelOf(1), "Feed 2");
  EXPECT_TRUE(IconOf(0)->hasRuntimeTexture());
  EXPECT_EQ(GamePromoUI::Instance, nullptr);
}

TEST_F(PromoWindow, AnEmptyStoredListIsStillAList) {
  // Both rows are "####" rows, so the feed parses to a list with no entries. That takes the
  // updateGameList path, not the "promoList == NULL" one.
  Store(Feed({{"####"}, {"####"}}));
  StartPromotion();
  BuildWindow();
  Open();
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("GamePromoUI :: updateGameList"));
  EXPECT_EQ(LinesStarting("loadGameIcon").size(), 0u);
  EXPECT_EQ(LabelOf(0), "Built-in 1");
  // A broken stored text afterwards is never parsed again in this run.
  Store("garbage");
  // Parse errors are logged only with this switch on; without it the zero count below would prove
  // nothing.
  GamePromotion::Log_Enabled = true;
  window->SetActive(false);
  Open();
  EXPECT_EQ(LinesStarting("Parsing Exception").size(), 0u);
}

TEST_F(PromoWindow, AStoredTextThatFailsShowsTheDefaultsAndIsTriedAgain) {
  GamePromotion::Log_Enabled = true;
  // Rows are numbered from 0, so the two-cell row is "row 1". One short row rejects the whole
  // list: slot 1 keeps its built-in title although row 0 is complete.
  Store(Feed({Promo("1", "A", "com.a"), {std::nullopt, "B"}}));
  StartPromotion();
  BuildWindow();
  Open();
  EXPECT_EQ(LinesStarting("Parsing Exception <-- Error :: row 1 has 2 cells").size(), 1u);
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("GamePromoUI :: promoList == NULL"));
  EXPECT_EQ(LabelOf(0), "Built-in 1");
  window->GetComponent<GamePromoUI>()->OnClickPromo_1();
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("OpenGame:: defaultGameList :: com.builtin.game1"));
  window->SetActive(false);
  Open();
  // One failure for each opening and none from the tap in between. A failed parse is not
  // remembered, unlike the empty list in the test above.
  EXPECT_EQ(LinesStarting("Parsing Exception <-- Error :: ").size(), 2u);
}

TEST_F(PromoWindow, InstalledMeansADesktopEntryThatIsAnApplicationAndNotHidden) {
  auto& host = vx::host::Host::Get();
  EXPECT_EQ(host.FindDesktopEntry("com.none"), "");
  // This file also gives the "../applications/com.shown" lookup below a real target, so its empty
  // result shows that the name was refused and not merely that no file was found.
  std::string file = Install("com.shown");
  EXPECT_EQ(host.FindDesktopEntry("com.shown"), file);
  Install("com.hidden", "Hidden=true\n");
  EXPECT_EQ(host.FindDesktopEntry("com.hidden"), "");
  std::filesystem::create_directories(dir.file("applications"));
  std::ofstream(dir.file("applications/com.link.desktop")) << "[Desktop Entry]\nType=Link\nURL=https://x.example\n";
  EXPECT_EQ(host.FindDesktopEntry("com.link"), "");
  // Names from the feed never walk out of the application folders.
  EXPECT_EQ(host.FindDesktopEntry("../applications/com.shown"), "");
  EXPECT_EQ(host.FindDesktopEntry("com.shown/x"), "");

  // Headless (not live): the launch is recorded, not performed.
  host.SetLive([] { return false; });
  using namespace vx::host;
  JObject activity = AsObject(GetStatic(kPlayerClass, "currentActivity"));
  JObject pm = AsObject(Call(activity, "getPackageManager"));
  JValue launch = Call(pm, "getLaunchIntentForPackage", {std::string("com.shown")});
  Call(activity, "startActivity", {launch});
  // Must stop the test here, because back() on an empty list is undefined.
  ASSERT_FALSE(host.effects().empty());
  EXPECT_EQ(host.effects().back().kind, HostEffect::Kind::LaunchApp);
  EXPECT_FALSE(host.effects().back().performed);
  // An unknown package gives an empty value, the counterpart of Java's null, and not an exception.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(Call(pm, "getLaunchIntentForPackage", {std::string("com.none")})));
}

TEST_F(PromoWindow, NoActivityIsLoggedNeverThrown) {
  // Comes after the fixture's SetUp, whose host reset would undo it. With no activity the tap ends
  // in one logged exception and no link is opened.
  vx::host::Host::Get().SetActivityPresent(false);
  StartPromotion();
  BuildWindow();
  Open();
  window->GetComponent<GamePromoUI>()->OnClickPromo_3();
  EXPECT_EQ(LinesStarting("GamePromoUI exception :: java.lang.NullPointerException").size(), 1u);
  EXPECT_TRUE(opened.empty());
}

TEST_F(PromoWindow, ClosingTheWindowCancelsItsDownloads) {
  server.Hang("/slow.png");
  server.Start();
  Store(Feed(Entries(3, server.Url("/slow.png"))));
  StartPromotion();
  BuildWindow();
  // Open() is not used, since it would wait on requests that never get an answer. Twenty frames
  // are enough to have all three icon transfers running, and the exact count also requires the
  // feed's own request to be over.
  window->SetActive(true);
  for (int i = 0; i < 20; ++i) engine->RunFrame();
  EXPECT_EQ(vx::net::ActiveTransfers(), 3u);
  window->GetComponent<GamePromoUI>()->OnClickClose();
  // Checked with no frame run after the close, so the transfers must be dropped within
  // OnClickClose itself.
  EXPECT_EQ(vx::net::ActiveTransfers(), 0u);
  EXPECT_EQ(LinesStarting("GamePromoUI:: loadGameIcon :: download Complete").size(), 0u);
}
