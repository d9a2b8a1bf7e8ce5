// Widget layout and the small widgets' looks.
#include "engine/ui/ui_widget.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/i18n.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"
#include "engine/ui/ui_button.h"
#include "engine/render/ui_draw_list.h"
#include "engine/render/ui_font.h"
#include "engine/ui/ui_event_listener.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_sprite.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_world_label.h"

namespace vx {

// Turns the widget tree into screen rectangles and those rectangles into draw items. Layout works
// from the nearest widget above, which first lays itself out the same way, so a rectangle is
// computed again on each request and follows a moved parent at once. The Emit methods take that
// rectangle and append items to the frame's list, what lies underneath first. Labels keep their
// last fitted text between frames, as measuring and shrinking it costs more. Rectangles and label
// text follow the player's UI scale, while panel corners, outlines, shadows and focus rings use
// UISystem::Scale() alone.
VX_REGISTER(UIWidget)
VX_REGISTER(UILabel)
VX_REGISTER(UISprite)
VX_REGISTER(UIButton)
VX_REGISTER(UISlider)
VX_REGISTER(UIEventListener)
VX_REGISTER(UIWorldLabel)  // registered here: this file is always linked

void UIWidget::Layout(Rect* rect, float* scale, bool* screenLike) const {
  const float base = UISystem::Scale();
  Rect parent{0, 0, 0, 0};
  float ps = base * UISystem::UserScale();
  bool parentScreenLike = true;  // the screen, or a widget stretched over it
  bool haveParent = false;
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (const UIWidget* w = t->gameObject()->GetComponent<UIWidget>()) {
      w->Layout(&parent, &ps, &parentScreenLike);
      haveParent = true;
      break;
    }
  if (!haveParent && Engine::Exists())
    parent =
        Rect{0, 0, static_cast<float>(Engine::Get().screenWidth()), static_cast<float>(Engine::Get().screenHeight())};
  if (maxUserScale > 0) ps = std::min(ps, base * maxUserScale);
  if (stretch) {
    *rect = parent;
    *scale = ps;
    if (screenLike) *screenLike = parentScreenLike;
    return;
  }
  if (screenLike) *screenLike = false;
  float s = ps;
  const bool enlarged = ps > base;
  if (enlarged && size.x > 0 && size.y > 0) {
    // A larger UI never grows a widget past its parent: it stops where it fits (never below
    // the normal size, so a layout that overflows on purpose stays as it was).
    float fit = std::min(parent.width / size.x, parent.height / size.y);
    s = std::max(base, std::min(s, fit));
  }
  Vec2 sz = size * s;
  const Vec2 origin(parent.x, parent.y), extent(parent.width, parent.height);
  Vec2 point = origin + anchor * extent;
  if (enlarged && parentScreenLike) {
    // Widgets placed on the screen by fractions of it move apart as they grow: the layout is
    // zoomed about the screen's centre (inside a scaled widget its own size does that).
    const Vec2 centre = origin + extent * 0.5f;
    point = glm::clamp(centre + (point - centre) * (s / base), origin, origin + extent);
  }
  Vec2 at = point + offset * s - pivot * sz;
  if (i18n::RightToLeft() && MirroredForRtl()) {
    // The same place measured from the parent's other side (its anchor, pivot and offset in x
    // mirrored).
    const float right = parent.x + parent.width;
    at.x = parent.x + (right - (at.x + sz.x));
  }
  if (enlarged) {
    // What sat inside its parent at the normal size stays inside it.
    Vec2 bsz = size * base;
    Vec2 bat = origin + anchor * extent + offset * base - pivot * bsz;
    if (i18n::RightToLeft() && MirroredForRtl()) bat.x = parent.x + (parent.x + parent.width - (bat.x + bsz.x));
    if (bat.x >= parent.x - 0.5f && bat.y >= parent.y - 0.5f && bat.x + bsz.x <= parent.x + parent.width + 0.5f &&
        bat.y + bsz.y <= parent.y + parent.height + 0.5f) {
      at.x = std::clamp(at.x, parent.x, std::max(parent.x, parent.x + parent.width - sz.x));
      at.y = std::clamp(at.y, parent.y, std::max(parent.y, parent.y + parent.height - sz.y));
    }
  }
  *rect = Rect{at.x, at.y, sz.x, sz.y};
  *scale = s;
}

bool UIWidget::MirroredForRtl() const {
  for (const Transform* t = transform(); t; t = t->parent())
    if (const UIWidget* w = t->gameObject()->GetComponent<UIWidget>(); w && w->mirrorForRtl) return true;
  return false;
}

Rect UIWidget::screenRect() const {
  Rect r;
  float s;
  Layout(&r, &s);
  return r;
}

float UIWidget::layoutScale() const {
  Rect r;
  float s;
  Layout(&r, &s);
  return s;
}

UIWidget::~UIWidget() { UISystem::WidgetGone(); }

namespace {
// The one list of animatable names, used for both reading and writing. An unknown name gives null,
// which the getter reports as false and the setter ignores.
float* WidgetProperty(UIWidget& w, std::string_view p) {
  if (p == "size.x") return &w.size.x;
  if (p == "size.y") return &w.size.y;
  if (p == "offset.x") return &w.offset.x;
  if (p == "offset.y") return &w.offset.y;
  if (p == "color.a") return &w.color.a;
  return nullptr;
}
}  // namespace

bool UIWidget::GetAnimatedFloat(std::string_view property, float& out) const {
  const float* v = WidgetProperty(const_cast<UIWidget&>(*this), property);
  if (!v) return false;
  out = *v;
  return true;
}

void UIWidget::SetAnimatedFloat(std::string_view property, float value) {
  if (float* v = WidgetProperty(*this, property)) *v = value;
}

// Stops at the first widget found, because that one's own effectiveDepth already adds everything
// above it. Depth 2 under 10 under 5 gives 17.
int UIWidget::effectiveDepth() const {
  int d = depth;
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (const UIWidget* w = t->gameObject()->GetComponent<UIWidget>()) return d + w->effectiveDepth();
  return d;
}

namespace {
Color Shade(Color c, float k) {  // k > 0 lighter, k < 0 darker
  // Moves each channel the fraction k of the way to white: 0.5 with k = 0.18 becomes 0.59. Alpha
  // is left alone.
  if (k >= 0) return Color(c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a);
  return Color(c.r * (1 + k), c.g * (1 + k), c.b * (1 + k), c.a);
}
Color Times(Color a, Color b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

UIDrawItem& Push(UIDrawList& out) { return out.items.emplace_back(); }

void FocusRing(UIDrawList& out, Rect r, float radius, Color c) {
  float s = UISystem::Scale(), grow = 7 * s;
  UIDrawItem& it = Push(out);
  // The ring stands off the widget by `grow` on each side, and the radius grows by as much, so its
  // corners run parallel to the widget's.
  it.rect = Rect{r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow};
  it.color = Color(c.r, c.g, c.b, 0);
  it.outlineColor = c;
  it.outline = std::max(2.0f, 5 * s);
  it.radius = radius + grow;
}
}  // namespace

// --- labels: fitting the text into the rectangle

namespace {
bool Ideographic(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}
// Marks a Japanese line may not start with, and brackets it may not end with (kinsoku).
bool NoLineStart(char32_t c) {
  static constexpr std::u32string_view kMarks =
      U"、。，．・：；？！ー」』）〕］｝〉》】ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々〜…";
  return kMarks.find(c) != std::u32string_view::npos || c == ')' || c == ']' || c == '!' || c == '?' || c == ',' ||
         c == '.' || c == ':' || c == ';';
}
bool NoLineEnd(char32_t c) {
  static constexpr std::u32string_view kOpen = U"「『（〔［｛〈《【";
  return kOpen.find(c) != std::u32string_view::npos || c == '(' || c == '[';
}
bool BreaksBetween(char32_t before, char32_t after) {
  if (!Ideographic(before) && !Ideographic(after)) return false;
  return !NoLineStart(after) && !NoLineEnd(before) && after != ' ' && before != ' ';
}
}  // namespace

std::string_view UILabel::shownText() const { return literal_ ? std::string_view(text_) : Tr(text_); }

const UILabel::Fitted& UILabel::Fit() const {
  Rect r;
  float scale = 1;
  Layout(&r, &scale);  // the player's UI scale included
  const std::string_view text = shownText();
  const uint32_t generation = i18n::Generation() ^ (UIFont::generation() << 16);
  if (r == fitRect_ && fontSize == fitSize_ && text == fitText_ && scale == fit_.scale && generation == fitGeneration_)
    return fit_;
  fitGeneration_ = generation;
  fitRect_ = r;
  fitSize_ = fontSize;
  fitText_.assign(text);

  const UIFont& font = UIFont::Get(bold);
  const float rim = outlineWidth * scale;
  const float availW = std::max(0.0f, r.width - 2 * rim), availH = std::max(0.0f, r.height - 2 * rim);
  // Where a line may end in [from, end): after a space (the space dropped) or, in Chinese and
  // Japanese text, between two characters, except before closing marks and small kana or after
  // opening brackets. `cut` is where the line ends, `next` where the following one starts.
  auto nextBreak = [&](size_t from, size_t end, size_t& cut, size_t& next) {
    size_t i = from;
    char32_t prev = 0;
    while (i < end) {
      const size_t at = i;
      const char32_t c = UIFont::NextCodepoint(text, i);
      if (c == ' ' && at > from) {
        cut = at;
        next = at + 1;
        return true;
      }
      if (at > from && BreaksBetween(prev, c)) {
        cut = next = at;
        return true;
      }
      prev = c;
    }
    return false;
  };
  // Breaks the text into lines at `px`; returns the widest line.
  auto layout = [&](float px, Fitted& f) {
    f.lineCount = 0;
    float widest = 0;
    size_t pos = 0;
    while (pos <= text.size() && f.lineCount < kMaxLines) {
      size_t nl = text.find('\n', pos);
      size_t end = nl == std::string_view::npos ? text.size() : nl;
      // The paragraph [pos, end): whole, or word by word when wrapping.
      size_t lineStart = pos;
      while (true) {
        size_t cut = end, next = end;
        if (wrap && font.Measure(text.substr(lineStart, end - lineStart), px) > availW) {
          // The longest run that fits up to a break (at least up to the first break).
          size_t bestCut = std::string_view::npos, bestNext = end;
          size_t c = 0, n = 0;
          for (size_t from = lineStart; nextBreak(from, end, c, n); from = n) {
            if (font.Measure(text.substr(lineStart, c - lineStart), px) > availW) {
              if (bestCut == std::string_view::npos) {
                bestCut = c;
                bestNext = n;
              }
              break;
            }
            bestCut = c;
            bestNext = n;
          }
          if (bestCut != std::string_view::npos) {
            cut = bestCut;
            next = bestNext;
          }
        }
        if (f.lineCount == kMaxLines - 1) cut = next = end;  // the last line takes the rest
        Line& l = f.lines[f.lineCount++];
        l.begin = static_cast<uint32_t>(lineStart);
        l.length = static_cast<uint32_t>(cut - lineStart);
        widest = std::max(widest, font.Measure(text.substr(lineStart, cut - lineStart), px));
        if (cut >= end) break;
        lineStart = next;
        if (f.lineCount >= kMaxLines) break;
      }
      if (nl == std::string_view::npos) break;
      pos = nl + 1;
    }
    return widest;
  };

  Fitted f;
  f.scale = scale;
  float px = fontSize * scale;
  float widest = layout(px, f);
  // Shrink until it fits: 4% at a time, then settle on the last size that did.
  for (int i = 0; i < 80 && px > 1; ++i) {
    bool fits = widest <= availW + 0.01f && font.LineHeight(px) * static_cast<float>(f.lineCount) <= availH + 0.01f;
    if (fits) break;
    px *= 0.96f;
    widest = layout(px, f);
  }
  f.fontPx = px;
  // Right-to-left text starts at the right, and so does any text of a mirrored window: left
  // and right alignment swap for them.
  f.rtl = font.Shape(text.substr(0, text.find('\n'))).rtlText;
  UIAlign align = alignment;
  if ((f.rtl || (i18n::RightToLeft() && MirroredForRtl())) && align != UIAlign::Center)
    align = align == UIAlign::Left ? UIAlign::Right : UIAlign::Left;
  const float lineH = font.LineHeight(px);
  float y = r.y + (r.height - lineH * static_cast<float>(f.lineCount)) * 0.5f;
  bool any = false;
  for (int i = 0; i < f.lineCount; ++i) {
    Line& l = f.lines[i];
    float w = font.Measure(text.substr(l.begin, l.length), px);
    float x = r.x + rim;
    if (align == UIAlign::Center)
      x = r.x + (r.width - w) * 0.5f;
    else if (align == UIAlign::Right)
      x = r.x + r.width - rim - w;
    l.ink = Rect{x, y, w, lineH};
    y += lineH;
    if (l.length == 0) continue;
    Rect ink{l.ink.x - rim, l.ink.y - rim, l.ink.width + 2 * rim, l.ink.height + 2 * rim};
    if (!any) {
      f.bounds = ink;
      any = true;
    } else {
      float x0 = std::min(f.bounds.x, ink.x), y0 = std::min(f.bounds.y, ink.y);
      float x1 = std::max(f.bounds.x + f.bounds.width, ink.x + ink.width);
      float y1 = std::max(f.bounds.y + f.bounds.height, ink.y + ink.height);
      f.bounds = Rect{x0, y0, x1 - x0, y1 - y0};
    }
  }
  if (!any) f.bounds = Rect{r.x + r.width / 2, r.y + r.height / 2, 0, 0};
  fit_ = f;
  return fit_;
}

void UILabel::Emit(UIDrawList& out) const {
  if (text_.empty()) return;
  const Fitted& f = Fit();
  const std::string_view text(fitText_);
  for (int i = 0; i < f.lineCount; ++i) {
    const Line& l = f.lines[i];
    if (l.length == 0) continue;
    UIDrawItem& it = Push(out);
    it.kind = UIDrawItem::Kind::Text;
    it.rect = l.ink;
    it.color = color;
    it.text = text.substr(l.begin, l.length);
    it.fontSize = f.fontPx;
    it.align = UIAlign::Left;
    it.bold = bold;
    it.outline = outlineWidth * f.scale;
    it.outlineColor = outlineColor;
  }
}

// --- sprites, buttons and sliders

void UISprite::EmitPanel(UIDrawList& out, Rect body, Color fill, float shadowPx) const {
  const float s = UISystem::Scale();
  const float radius = cornerRadius * s, rim = outlineWidth > 0 ? std::max(1.0f, outlineWidth * s) : 0.0f;
  if (shadowPx > 0 && image.empty()) {
    UIDrawItem& sh = Push(out);
    sh.rect = Rect{body.x, body.y + shadowPx, body.width, body.height};
    // Tied to the fill's alpha, so a fading panel takes its shadow along: a fill at 0.5 gives
    // 0.175. The outline below fades the same way.
    sh.color = Color(0, 0, 0, 0.35f * fill.a);
    sh.radius = std::max(radius, 0.01f);
  }
  UIDrawItem& it = Push(out);
  it.rect = body;
  it.color = fill;
  it.image = image;
  it.radius = radius;
  it.outline = rim;
  it.outlineColor = Color(outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * fill.a);
}

void UISprite::Emit(UIDrawList& out) const { EmitPanel(out, screenRect(), color, shadow * UISystem::Scale()); }

void UIButton::Emit(UIDrawList& out) const {
  const float s = UISystem::Scale();
  Rect r = screenRect();
  Color fill = color;
  float drop = shadow * s;
  // Disabled wins over pressed, and pressed over hovered.
  if (!isEnabled) {
    fill = disabledColor;
  } else if (pressed_) {
    fill = Times(color, pressedColor);
    // Pushed down onto its shadow.
    r.y += drop * 0.6f;
    // The two factors add up to 1, so the shadow stays put while the body sinks: a drop of 10
    // moves the body down 6 and leaves the shadow 4 below it.
    drop *= 0.4f;
  } else if (hovered_) {
    fill = Shade(color, 0.18f);
  }
  // The pressed image takes the place of the whole panel, without the pressed tint, shadow or
  // outline.
  if (!image.empty() && pressed_ && !pressedImage.empty() && isEnabled) {
    UIDrawItem& it = Push(out);
    it.rect = r;
    it.image = pressedImage;
    it.color = color;
  } else {
    EmitPanel(out, r, fill, drop);
  }
  // Asks for the rectangle again because r may have been pushed down; the ring does not move with
  // the press.
  if (focused_) FocusRing(out, screenRect(), cornerRadius * s, focusColor);
}

void UISlider::SetValueWithoutNotify(float v) { value_ = math::Clamp01(v); }

void UISlider::SetValue(float v) {
  float old = value_;
  SetValueWithoutNotify(v);
  // Compares after clamping, so dragging on past the end notifies once: from 0.9, a 1.2 reports 1,
  // and a following 1.5 reports nothing.
  if (value_ != old) onValueChanged(value_);
}

void UISlider::SetValueFromPointer(Vec2 p) {
  Rect r = screenRect();
  if (r.width <= 0) return;
  // A pointer at 150 on a slider from 100 to 300 gives 0.25. Positions beyond the ends are clamped
  // by SetValue.
  SetValue((p.x - r.x) / r.width);
}

void UISlider::Emit(UIDrawList& out) const {
  const float s = UISystem::Scale();
  const Rect r = screenRect();
  const float rim = std::max(1.0f, 3 * s);
  UIDrawItem& bg = Push(out);
  bg.rect = r;
  bg.color = backgroundColor;
  bg.radius = r.height / 2;
  bg.outline = rim;
  bg.outlineColor = Color(0.11f, 0.09f, 0.16f, 1);
  if (value_ > 0) {
    UIDrawItem& fill = Push(out);
    // At least as wide as it is high, so the rounded ends keep their shape: on a 200 by 20 track,
    // 0.05 would be 10 wide and is drawn 20 wide.
    float w = std::max(r.height, r.width * value_);
    fill.rect = Rect{r.x, r.y, w, r.height};
    fill.color = fillColor;
    fill.radius = r.height / 2;
    fill.outline = rim;
    fill.outlineColor = bg.outlineColor;
  }
  float t = r.height * 1.5f;
  // Centred on the value, so at 0 and 1 half of the thumb hangs over the end of the track.
  Rect thumbRect{r.x + r.width * value_ - t / 2, r.y + r.height / 2 - t / 2, t, t};
  UIDrawItem& thumb = Push(out);
  thumb.rect = thumbRect;
  thumb.color = thumbColor;
  thumb.image = thumbImage;
  if (thumbImage.empty()) {
    thumb.radius = t / 2;
    thumb.outline = rim;
    thumb.outlineColor = Color(0.11f, 0.09f, 0.16f, 1);
  }
  if (focused_) FocusRing(out, r, r.height / 2, focusColor);
}

UIEventListener* UIEventListener::Get(GameObject* go) {
  if (!go) return nullptr;
  // An existing listener is handed back, so repeated calls for one object share the same
  // component.
  if (auto* l = go->GetComponent<UIEventListener>()) return l;
  return go->AddComponent<UIEventListener>();
}

}  // namespace vx
