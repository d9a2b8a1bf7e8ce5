// The immediate-mode overlay: which components draw, in what order, what the controls emit and
// when a button reports its press.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "engine/data/load_context.h"
#include "engine/ui/overlay.h"
#include "engine/data/field_codec.h"

namespace {

std::vector<std::string> g_drawn;
int g_presses = 0;

class OverlayProbe : public vx::Component {
  VX_CLASS(OverlayProbe, vx::Component)
 public:
  vx::Rect button{100, 100, 200, 40};
  void OnGUI() override {
    g_drawn.push_back(gameObject()->name());
    vx::Overlay::Label({5, 5, 100, 20}, gameObject()->name());
    if (vx::Overlay::Button(button, "press")) ++g_presses;
  }
};
VX_REGISTER(OverlayProbe)

class StyledLabel : public vx::Component {
  VX_CLASS(StyledLabel, vx::Component)
 public:
  vx::OverlayStyle style;
  std::string text = "text";
  void OnGUI() override { vx::Overlay::Label({10, 20, 200, 100}, text, &style); }
};
VX_REGISTER(StyledLabel)

class NoOverlay : public vx::Component {
  VX_CLASS(NoOverlay, vx::Component)
};
VX_REGISTER(NoOverlay)

struct OverlayTest : ::testing::Test {
  std::unique_ptr<vx::Engine> engine;
  vx::OverlaySystem* overlay = nullptr;
  vx::UIDrawList list;
  void SetUp() override {
    engine = std::make_unique<vx::Engine>(vx::EngineConfig{});
    overlay = vx::InstallOverlay(*engine);
    g_drawn.clear();
    g_presses = 0;
  }
  void TearDown() override { engine.reset(); }
  // One drawn frame: the frame's input, then the overlay pass as the renderer runs it.
  void Frame(vx::Vec2 pointer, bool down) {
    overlay->SetManualPointer(pointer, down);
    engine->RunFrame();
    overlay->BuildDrawList(list);
  }
};

TEST_F(OverlayTest, OnlyLiveComponentsThatDrawAreCalledInSceneOrder) {
  EXPECT_TRUE(OverlayProbe::StaticClass().hasOnGUI);
  EXPECT_FALSE(NoOverlay::StaticClass().hasOnGUI);
  auto* a = vx::GameObject::Create("A");
  a->AddComponent<OverlayProbe>();
  vx::GameObject::Create("A child", a->transform())->AddComponent<OverlayProbe>();
  auto* hidden = vx::GameObject::Create("Hidden");
  hidden->AddComponent<OverlayProbe>();
  hidden->SetActive(false);
  auto* off = vx::GameObject::Create("Disabled");
  off->AddComponent<OverlayProbe>()->SetEnabled(false);
  vx::GameObject::Create("B")->AddComponent<OverlayProbe>();
  vx::GameObject::Create("Plain")->AddComponent<NoOverlay>();
  Frame({0, 0}, false);
  EXPECT_EQ(g_drawn, (std::vector<std::string>{"A", "A child", "B"}));
  // Each probe drew a label and a button (background and text).
  ASSERT_EQ(list.items.size(), 3u * 3u);
  EXPECT_EQ(list.items[0].text, "A");
  // A headless frame draws nothing by itself: OnGUI runs only when the overlay is built.
  g_drawn.clear();
  engine->RunFrames(3);
  EXPECT_TRUE(g_drawn.empty());
}

TEST_F(OverlayTest, AButtonReportsItsPressInTheFrameOfThePressOnly) {
  vx::GameObject::Create("P")->AddComponent<OverlayProbe>();
  struct Step {
    vx::Vec2 at;
    bool down;
    int presses;  // total so far
    vx::Color background;
  };
  const vx::OverlayStyle& s = vx::Overlay::DefaultButtonStyle();
  const Step steps[] = {
      {{10, 10}, false, 0, s.normalBackground},   // away
      {{150, 120}, false, 0, s.hoverBackground},  // over it
      {{150, 120}, true, 1, s.activeBackground},  // pressed: reported now
      {{150, 120}, true, 1, s.activeBackground},  // held: not again
      {{150, 120}, false, 1, s.hoverBackground},  // released
      {{10, 10}, true, 1, s.normalBackground},    // pressed elsewhere
      {{150, 120}, true, 1, s.activeBackground},  // dragged in while held: no press
      {{150, 120}, false, 1, s.hoverBackground},  {{299, 139}, true, 2, s.activeBackground},  // last pixel inside
      {{300, 139}, false, 2, s.normalBackground}, {{300, 120}, true, 2, s.normalBackground},  // just outside
  };
  int i = 0;
  for (const Step& k : steps) {
    SCOPED_TRACE(i++);
    Frame(k.at, k.down);
    EXPECT_EQ(g_presses, k.presses);
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[1].kind, vx::UIDrawItem::Kind::Quad);
    EXPECT_EQ(list.items[1].color, k.background);
    EXPECT_EQ(list.items[1].rect, (vx::Rect{100, 100, 200, 40}));
  }
  // Outside the overlay pass the controls draw nothing and never report a press.
  overlay->SetManualPointer({150, 120}, false);
  engine->RunFrame();
  overlay->SetManualPointer({150, 120}, true);
  engine->RunFrame();
  EXPECT_FALSE(vx::Overlay::Button({100, 100, 200, 40}, "x"));
}

TEST_F(OverlayTest, TextSitsWhereTheStyleAnchorsIt) {
  struct Case {
    vx::TextAnchor anchor;
    vx::UIAlign align;
    vx::Rect rect;  // what the renderer gets: one line tall at the top or bottom, else all
  };
  // Rectangle (10, 20, 200, 100), padding 5, font 20: a line is 24 tall.
  const Case cases[] = {
      {vx::TextAnchor::UpperLeft, vx::UIAlign::Left, {15, 25, 190, 24}},
      {vx::TextAnchor::UpperRight, vx::UIAlign::Right, {15, 25, 190, 24}},
      {vx::TextAnchor::MiddleCenter, vx::UIAlign::Center, {15, 25, 190, 90}},
      {vx::TextAnchor::LowerCenter, vx::UIAlign::Center, {15, 91, 190, 24}},
  };
  auto* label = vx::GameObject::Create("L")->AddComponent<StyledLabel>();
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.anchor));
    label->style = vx::OverlayStyle{};
    label->style.alignment = k.anchor;
    label->style.padding = 5;
    label->style.fontSize = 20;
    label->style.normalTextColor = vx::Color(1, 0, 0, 1);
    label->style.normalBackground = vx::Color(0, 0, 1, 0.5f);
    overlay->BuildDrawList(list);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].kind, vx::UIDrawItem::Kind::Quad);
    EXPECT_EQ(list.items[0].rect, (vx::Rect{10, 20, 200, 100}));
    EXPECT_EQ(list.items[0].color, vx::Color(0, 0, 1, 0.5f));
    EXPECT_EQ(list.items[1].kind, vx::UIDrawItem::Kind::Text);
    EXPECT_EQ(list.items[1].text, "text");
    EXPECT_EQ(list.items[1].align, k.align);
    EXPECT_EQ(list.items[1].fontSize, 20);
    EXPECT_EQ(list.items[1].color, vx::Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(list.items[1].rect.x, k.rect.x);
    EXPECT_FLOAT_EQ(list.items[1].rect.y, k.rect.y);
    EXPECT_FLOAT_EQ(list.items[1].rect.width, k.rect.width);
    EXPECT_FLOAT_EQ(list.items[1].rect.height, k.rect.height);
  }
  // A transparent background and an empty text draw nothing at all.
  label->style = vx::OverlayStyle{};
  label->text.clear();
  overlay->BuildDrawList(list);
  EXPECT_TRUE(list.items.empty());
}

TEST_F(OverlayTest, AStyleReadsFromDataAndMayBeUnset) {
  vx::LoadContext ctx("test.json");
  std::optional<vx::OverlayStyle> s;
  vx::FieldCodec<std::optional<vx::OverlayStyle>>::Read(s, nlohmann::json::parse(R"({"fontSize": 30,
      "normalTextColor": "#00ff00", "alignment": 4})"),
                                                        ctx);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->fontSize, 30);
  EXPECT_EQ(s->normalTextColor, vx::Color(0, 1, 0, 1));
  EXPECT_EQ(s->alignment, vx::TextAnchor::MiddleCenter);
  EXPECT_EQ(s->hoverTextColor, vx::Color::White());  // the rest keeps the defaults
  vx::FieldCodec<std::optional<vx::OverlayStyle>>::Read(s, nlohmann::json(nullptr), ctx);
  EXPECT_FALSE(s.has_value());
  EXPECT_THROW(vx::FieldCodec<std::optional<vx::OverlayStyle>>::Read(s, nlohmann::json::parse(R"({"size": 3})"), ctx),
               vx::DataError);
}

}  // namespace
