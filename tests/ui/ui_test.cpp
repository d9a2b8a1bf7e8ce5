// Layout, hit-testing, pointer events and the draw list of the UI module.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/data/loader.h"
#include "engine/ui/ui.h"

namespace {

// Runs the UI system inside a real engine and steers it with a manual pointer. Widget builds a
// widget on a new object, Listen records that object's events, and Pointer places the pointer and
// runs one frame. Listeners and ClickCounter write to this one list, so its order is the order of
// dispatch across both; SetUp empties it for each test. The tests then compare screen rectangles,
// hit results, events and draw items with values worked out by hand.
std::vector<std::string> g_events;

class ClickCounter : public vx::Component {
  VX_CLASS(ClickCounter, vx::Component)
 public:
  void OnClick() { g_events.push_back("OnClick " + gameObject()->name()); }
  void Ring() { g_events.push_back("Ring " + gameObject()->name()); }
  // Registers the methods under text names; the click test selects "Ring" by putting that string
  // in a button's method field.
  static void Describe(vx::ClassBuilder<ClickCounter>& c) {
    c.Method("OnClick", &ClickCounter::OnClick).Method("Ring", &ClickCounter::Ring);
  }
};
VX_REGISTER(ClickCounter)

struct Ui : ::testing::Test {
  std::unique_ptr<vx::Engine> engine;
  vx::UISystem* ui = nullptr;
  void SetUp() override {
    vx::EngineConfig cfg;
    cfg.screenWidth = 2560;  // twice the reference size: everything scales by 2
    cfg.screenHeight = 1440;
    engine = std::make_unique<vx::Engine>(cfg);
    ui = vx::InstallUI(*engine);
    g_events.clear();
  }
  void TearDown() override { engine.reset(); }

  // Anchor is a fraction of the parent's area, or of the screen without a parent. Size is in
  // reference units, so 100 becomes 200 pixels here.
  template <class W = vx::UIButton>
  W* Widget(const char* name, vx::Vec2 anchor, vx::Vec2 size, vx::Transform* parent = nullptr, int depth = 0) {
    auto* go = vx::GameObject::Create(name, parent);
    W* w = go->AddComponent<W>();
    w->anchor = anchor;
    w->size = size;
    w->depth = depth;
    return w;
  }
  void Listen(vx::GameObject* go) {
    auto* l = vx::UIEventListener::Get(go);
    // The callbacks run after Listen has returned, so each captures its own copy of the name.
    std::string n = go->name();
    l->onClick.Add([n](vx::GameObject*) { g_events.push_back("click " + n); });
    l->onPress.Add([n](vx::GameObject*, bool d) { g_events.push_back(std::string(d ? "down " : "up ") + n); });
    l->onHover.Add([n](vx::GameObject*, bool o) { g_events.push_back(std::string(o ? "enter " : "leave ") + n); });
  }
  // Each call is one frame, so a press and its release need two calls.
  void Pointer(vx::Vec2 p, bool down) {
    ui->SetManualPointer(p, down);
    engine->RunFrame();
  }
};

TEST_F(Ui, LayoutScalesFromTheReferenceScreen) {
  auto* panel = Widget<vx::UISprite>("panel", {1, 1}, {200, 100});
  panel->pivot = {1, 1};
  panel->offset = {-10, -20};
  // The anchor is the screen's bottom right corner. Doubled, the offset is (-20, -40) and the size
  // 400 by 200; with the pivot at the panel's own far corner, its origin lands at (2140, 1200).
  EXPECT_EQ(panel->screenRect(), (vx::Rect{2560 - 20 - 400, 1440 - 40 - 200, 400, 200}));
  auto* child = Widget<vx::UILabel>("child", {0, 0}, {50, 10}, panel->transform());
  child->pivot = {0, 0};
  child->offset = {5, 5};
  // Measured from the panel's origin (2140, 1200), not from the screen, with offset and size
  // doubled as well.
  EXPECT_EQ(child->screenRect(), (vx::Rect{2140 + 10, 1200 + 10, 100, 20}));
  // The size of 1 by 1 is there to show that stretch overrides it.
  auto* fill = Widget<vx::UISprite>("fill", {0, 0}, {1, 1}, panel->transform());
  fill->stretch = true;
  EXPECT_EQ(fill->screenRect(), panel->screenRect());
}

TEST_F(Ui, TopmostActiveWidgetTakesThePointer) {
  auto* back = Widget("back", {0.5f, 0.5f}, {400, 400});
  auto* front = Widget("front", {0.5f, 0.5f}, {100, 100});  // later in the hierarchy: on top
  // Depth 10 puts the window above both buttons, yet it takes no hits while inactive.
  auto* window = Widget<vx::UISprite>("window", {0.5f, 0.5f}, {300, 300}, nullptr, 10);
  vx::Vec2 mid(1280, 720);
  window->gameObject()->SetActive(false);
  EXPECT_EQ(ui->HitTest(mid), front);
  EXPECT_EQ(ui->HitTest({1280 + 150, 720}), back);  // outside front, inside back
  EXPECT_EQ(ui->HitTest({10, 10}), nullptr);
  window->gameObject()->SetActive(true);
  EXPECT_EQ(ui->HitTest(mid), front);  // a plain sprite lets the pointer through...
  window->raycastTarget = true;
  EXPECT_EQ(ui->HitTest(mid), window);  // ...a backdrop that takes it blocks what is below
  // Its own depth is 0 against the window's 10, so it wins only because a child is ordered within
  // its parent.
  auto* onWindow = Widget("onWindow", {0.5f, 0.5f}, {50, 50}, window->transform());
  EXPECT_EQ(ui->HitTest(mid), onWindow);  // children of a window sit above it
}

TEST_F(Ui, ClickIsPressAndReleaseOnTheSameObject) {
  auto* a = Widget("a", {0.25f, 0.5f}, {100, 100});
  auto* b = Widget("b", {0.75f, 0.5f}, {100, 100});
  a->gameObject()->AddComponent<ClickCounter>();
  // A click on a should also call Ring on b's object.
  a->target = b->gameObject();
  a->method = "Ring";
  b->gameObject()->AddComponent<ClickCounter>();
  Listen(a->gameObject());
  Listen(b->gameObject());
  // The anchors 0.25 and 0.75 of 2560 pixels put the button centres at x 640 and 1920.
  vx::Vec2 pa(640, 720), pb(1920, 720);
  Pointer(pa, false);
  Pointer(pa, true);
  EXPECT_TRUE(a->pressed());
  Pointer(pa, true);  // held: nothing new
  Pointer(pa, false);
  EXPECT_FALSE(a->pressed());
  // Hover comes before press, and the click follows the release: first the listeners, then OnClick
  // on the button's own object, then the method on its target.
  EXPECT_EQ(g_events, (std::vector<std::string>{"enter a", "down a", "up a", "click a", "OnClick a", "Ring b"}));

  g_events.clear();
  Pointer(pa, true);
  // This frame both moves and releases. Hover changes first, and "up" goes to a, where the press
  // began, not to b under the pointer.
  Pointer(pb, false);  // released elsewhere: no click on either
  EXPECT_EQ(g_events, (std::vector<std::string>{"down a", "leave a", "enter b", "up a"}));

  g_events.clear();
  // The pointer still rests on b from the step before, so this also expects that disabling a
  // hovered button sends no "leave".
  b->isEnabled = false;
  Pointer(pb, true);
  Pointer(pb, false);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(Ui, SliderFollowsThePointerAndNotifiesChanges) {
  auto* s = Widget<vx::UISlider>("slider", {0.5f, 0.5f}, {400, 40});  // x 880..1680 on screen
  std::vector<float> seen;
  s->onValueChanged.Add([&](float v) { seen.push_back(v); });
  Pointer({1080, 720}, true);
  Pointer({1480, 720}, true);
  Pointer({2000, 720}, true);  // dragged past the end
  Pointer({2000, 720}, false);
  // The track is 800 pixels wide from x 880: (1080 - 880) / 800 is 0.25 and (1480 - 880) / 800 is
  // 0.75. x 2000 is clamped to 1, and the release there adds no call.
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.0f}));
  s->SetValueWithoutNotify(0.1f);
  s->SetValue(0.1f);  // no change, no call
  s->SetValue(0.6f);
  // Three calls from the drag and one from setting 0.6; the two calls with 0.1 add none.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_FLOAT_EQ(s->value(), 0.6f);
}

TEST_F(Ui, DrawListComesBackToFrontFromData) {
  nlohmann::json root = {
      {"name", "hud"},
      {"components", {{{"type", "UISprite"}, {"stretch", true}, {"color", "#00000080"}, {"depth", 5}}}},
      {"children",
       {{{"name", "title"},
         {"components",
          {{{"type", "UILabel"}, {"text", "000"}, {"fontSize", 30}, {"size", {200, 50}}, {"alignment", 0}}}}},
        {{"name", "hidden"}, {"active", false}, {"components", {{{"type", "UISprite"}}}}}}}};
  auto tree = vx::BuildTree(root, "inline");
  engine->scenes().active().AddRoot(std::move(tree));
  // Added after the tree but at depth 0, so it must be sorted by depth to come out first.
  auto* under = Widget<vx::UISprite>("under", {0, 0}, {10, 10});
  under->image = "textures/badge";
  vx::UIDrawList list;
  ui->BuildDrawList(list);
  // One item each for the badge, the panel and the title; the inactive child adds nothing.
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[0].image, "textures/badge");  // depth 0 below the depth-5 panel
  EXPECT_EQ(list.items[1].rect, (vx::Rect{0, 0, 2560, 1440}));
  // The last two hex digits of the colour are the alpha, and 80 in hex is 128.
  EXPECT_FLOAT_EQ(list.items[1].color.a, 128 / 255.0f);
  EXPECT_EQ(list.items[2].kind, vx::UIDrawItem::Kind::Text);
  EXPECT_EQ(list.items[2].text, "000");
  // The font size of 30 is scaled by 2 like every other measure.
  EXPECT_FLOAT_EQ(list.items[2].fontSize, 60.0f);
  EXPECT_EQ(list.items[2].align, vx::UIAlign::Left);
}

// The widget list is kept between frames: every change that matters must still show in it,
// and a frame where nothing of the kind happened must not walk the scenes again.
TEST_F(Ui, WidgetListFollowsEveryChangeAndWalksOnlyThen) {
  auto* a = Widget<vx::UISprite>("a", {0, 0}, {10, 10});
  auto* holder = vx::GameObject::Create("holder");
  Widget<vx::UISprite>("b", {0, 0}, {10, 10}, holder->transform());
  auto* c = Widget<vx::UISprite>("c", {0, 0}, {10, 10});
  // Joins the names in widget order, so one string shows both which widgets are listed and how
  // they are sorted. The holder has no widget and never appears.
  auto names = [&] {
    std::string s;
    for (vx::UIWidget* w : ui->WidgetsInOrder()) s += w->gameObject()->name();
    return s;
  };
  EXPECT_EQ(names(), "abc");
  // Read after names() has built the list, so any later increase comes from what follows.
  uint64_t walks = ui->widgetWalks();
  engine->RunFrames(3);  // nothing changed: no walk (the frame's hit test reads the kept list)
  EXPECT_EQ(names(), "abc");
  EXPECT_EQ(ui->widgetWalks(), walks);

  // The cases build on each other, each starting from the state the last one left, so their order
  // matters. After a is destroyed, no later case may use it. In the depth case b follows c to the
  // end, because its holder is by then a child of c.
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* after;
  } cases[] = {
      {"a disabled widget leaves", [&] { a->SetEnabled(false); }, "bc"},
      {"and comes back", [&] { a->SetEnabled(true); }, "abc"},
      {"an inactive parent hides its widgets", [&] { holder->SetActive(false); }, "ac"},
      {"and shows them again", [&] { holder->SetActive(true); }, "abc"},
      {"a widget's parent re-parented moves it", [&] { holder->transform()->SetParent(c->transform()); }, "acb"},
      {"a move among siblings reorders", [&] { c->transform()->SetAsFirstSibling(); }, "cba"},
      {"a depth change reorders", [&] { c->depth = 2; }, "acb"},
      {"a destroyed widget is gone", [&] { engine->DestroyNow(a->gameObject()); }, "cb"},
      {"a new one joins",
       [&] {
         Widget<vx::UISprite>("d", {0, 0}, {10, 10});
       },
       "dcb"},
  };
  for (const Case& k : cases) {
    k.change();
    EXPECT_EQ(names(), k.after) << k.what;
  }
}

}  // namespace
