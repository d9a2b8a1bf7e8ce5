// The promotion window: slots, icon downloads, and opening the chosen game.
#include "game/promo/GamePromoUI.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/class_builder.h"
#include "engine/host/host.h"
#include "engine/net/image_decode.h"
#include "engine/net/web_request.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_raw_image.h"
#include "engine/ui/ui_system.h"
#include "game/host/PluginManager.h"

#include <algorithm>

namespace volarix {

using namespace vx::host;

// Fills the window's slots with games from the promotion feed and starts or links to the one
// tapped. On opening, the slots are laid out, the list is copied from GamePromotion and one icon
// download starts for each slot that gets an entry; slots past the end of the list keep their
// built-in game. A tap reaches OpenGame with a zero-based index, which has to pick the same entry
// that updateGameList put in that slot.
VX_REGISTER(GamePromoUI)

GamePromoUI* GamePromoUI::Instance = nullptr;

void GamePromoUI::Describe(vx::ClassBuilder<GamePromoUI>& c) {
  c.Method("OnClickClose", &GamePromoUI::OnClickClose)
      .Method("OnClickPromo_1", &GamePromoUI::OnClickPromo_1)
      .Method("OnClickPromo_2", &GamePromoUI::OnClickPromo_2)
      .Method("OnClickPromo_3", &GamePromoUI::OnClickPromo_3)
      .Method("OnClickPromo_4", &GamePromoUI::OnClickPromo_4)
      .Method("OnClickPromo_5", &GamePromoUI::OnClickPromo_5)
      .Method("OnClickPromo_6", &GamePromoUI::OnClickPromo_6)
      .Method("OnClickPromo_7", &GamePromoUI::OnClickPromo_7)
      .Method("OnClickPromo_8", &GamePromoUI::OnClickPromo_8)
      .Method("OnClickPromo_9", &GamePromoUI::OnClickPromo_9)
      .Method("OnClickPromo_10", &GamePromoUI::OnClickPromo_10);
}

// --- lifecycle

void GamePromoUI::Awake() {
  // The first window registered wins. duplicate_ is set before Destroy so that OnEnable and Update
  // do nothing if they still run on the extra copy.
  if (Instance && Instance != this) {
    duplicate_ = true;
    vx::Destroy(gameObject());
    return;
  }
  Instance = this;
}

// The layout comes first because it needs no feed: without a list the window still opens, fitted
// to the screen, with its built-in games. The list is a copy, so later changes in GamePromotion do
// not alter the entries behind the slots.
void GamePromoUI::OnEnable() {
  if (duplicate_) return;
  LayOutWindow();
  GamePromotion* promotion = vx::InstanceOrTagged(GamePromotion::Instance, "GamePromotion");
  if (promotion) promoList = promotion->getPromoList();
  if (!promoList) {
    vx::Log("GamePromoUI :: promoList == NULL");
    return;
  }
  updateGameList();
}

// A window resized while the promotion is open gets the grid that fits its new shape.
void GamePromoUI::Update() {
  if (duplicate_ || !vx::Engine::Exists()) return;
  const vx::Engine& e = vx::Engine::Get();
  // Compares with the size LayOutWindow last recorded. If it returned before recording one, the
  // difference remains and the layout is tried again next frame.
  if (e.screenWidth() != laidOutWidth_ || e.screenHeight() != laidOutHeight_) LayOutWindow();
}

// Registered only until the window is first hidden; the main screen then closes it as its
// own request window.
void GamePromoUI::OnDisable() {
  if (Instance == this) Instance = nullptr;
}

void GamePromoUI::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool GamePromoUI::HandleBackPress() {
  if (gameObject()->activeSelf()) {
    gameObject()->SetActive(false);
    return true;
  }
  return false;
}

void GamePromoUI::OnClickClose() { gameObject()->SetActive(false); }

// --- layout

namespace {
// The panel's grid, in reference pixels: slot pitch, the header above the slots, margins.
constexpr float kPitchX = 170, kPitchY = 240, kHeader = 96, kMarginX = 30, kMarginBottom = 24;
constexpr float kScreenMargin = 20;
}  // namespace

// Tries each column count from 1 to the number of slots, keeps the one that allows the largest
// scale, then writes sizes and positions. The panel is the parent of slot 0, so without that slot,
// or a widget on its parent, nothing moves.
void GamePromoUI::LayOutWindow() {
  if (defaultGameList.empty() || !defaultGameList[0]) return;
  vx::Transform* panelT = defaultGameList[0]->transform()->parent();
  auto* panel = panelT ? panelT->gameObject()->GetComponent<vx::UIWidget>() : nullptr;
  if (!panel) return;
  // Filled once only. A second scan would record sizes already scaled and shrink them again: 0.5
  // applied twice gives 0.25.
  if (layoutBase_.empty()) {
    // The scene's sizes, kept so that every opening scales from them.
    std::vector<vx::Transform*> stack{panelT};
    while (!stack.empty()) {
      vx::Transform* t = stack.back();
      stack.pop_back();
      for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
      if (auto* w = t->gameObject()->GetComponent<vx::UIWidget>()) {
        auto* label = dynamic_cast<vx::UILabel*>(w);
        layoutBase_.push_back({vx::Ref<vx::UIWidget>(w), {w->size, w->offset, label ? label->fontSize : 0}});
      }
    }
  }
  if (vx::Engine::Exists()) {
    laidOutWidth_ = vx::Engine::Get().screenWidth();
    laidOutHeight_ = vx::Engine::Get().screenHeight();
  }
  const float refH = vx::UISystem::kReferenceHeight;
  // The width in reference pixels follows the window's shape: 1600 by 800 gives twice the
  // reference height. A height of 0 counts as 1 to avoid dividing by zero.
  const float refW = vx::Engine::Exists() ? refH * vx::Engine::Get().screenWidth() / std::max(1, vx::Engine::Get().screenHeight()) : 1280;
  const int n = static_cast<int>(defaultGameList.size());
  int bestColumns = n;
  float bestScale = 0;
  for (int c = 1; c <= n; ++c) {
    // Rounded up: 10 slots in 3 columns need (10 + 2) / 3 = 4 rows. A pitch of 170 is a 160 slot
    // and a gap of 10, and the last gap is taken off: 3 columns are 60 + 510 - 10 = 560 wide, 4
    // rows are 96 + 960 + 24 = 1080 high.
    const int rows = (n + c - 1) / c;
    const float w = 2 * kMarginX + c * kPitchX - (kPitchX - 160), h = kHeader + rows * kPitchY + kMarginBottom;
    const float fit = std::min((refW - 2 * kScreenMargin) / w, (refH - 2 * kScreenMargin) / h);
    // A later count has to be clearly better, so near ties keep the smaller number of columns and
    // rounding cannot flip the grid.
    if (fit > bestScale + 1e-4f) {
      bestScale = fit;
      bestColumns = c;
    }
  }
  const float scale = std::min(1.0f, bestScale);
  const int rows = (n + bestColumns - 1) / bestColumns;
  for (auto& [ref, base] : layoutBase_) {
    vx::UIWidget* w = ref.get();
    if (!w) continue;
    w->size = base.size * scale;
    w->offset = base.offset * scale;
    if (auto* label = dynamic_cast<vx::UILabel*>(w)) label->fontSize = base.fontSize * scale;
  }
  // Replaces the scaled scene size the loop above gave the panel; the slots' offsets are replaced
  // next, as both depend on the chosen grid. Slot 7 in 3 columns lands in column 1, row 2: x = 30
  // + 170 = 200, y = 96 + 480 = 576, before scaling.
  panel->size = vx::Vec2(2 * kMarginX + bestColumns * kPitchX - (kPitchX - 160), kHeader + rows * kPitchY + kMarginBottom) * scale;
  for (int i = 0; i < n; ++i) {
    MyPromoDefault* slot = defaultGameList[static_cast<size_t>(i)].get();
    auto* w = slot ? slot->GetComponent<vx::UIWidget>() : nullptr;
    if (!w) continue;
    w->offset = vx::Vec2(kMarginX + (i % bestColumns) * kPitchX, kHeader + (i / bestColumns) * kPitchY) * scale;
  }
}

// --- slots

void GamePromoUI::updateGameList() {
  if (!promoList) return;
  vx::Log("GamePromoUI :: updateGameList");
  // Entry i goes to slot i, and a missing slot is skipped without shifting the rest, because the
  // buttons carry fixed indexes. Three entries for ten slots fill slots 0 to 2; entries past the
  // last slot are not shown.
  for (size_t i = 0; i < promoList->size() && i < defaultGameList.size(); ++i) {
    MyPromoDefault* slot = defaultGameList[i].get();
    if (!slot) continue;
    StartCoroutine(loadGameIcon(this, (*promoList)[i], vx::Ref<vx::GameObject>(slot->gameObject())));
  }
}

vx::GameObject* GamePromoUI::FindNamed(vx::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  vx::Transform* t = root->transform()->FindDescendant(name);
  return t ? t->gameObject() : nullptr;
}

// Runs on across frames, so it holds its own copy of the entry and a reference to the slot that
// can be tested again after the wait. The title is set before the download and stays even when the
// icon fails.
vx::Task GamePromoUI::loadGameIcon(GamePromoUI* self, MyPromo promo, vx::Ref<vx::GameObject> promoItem) {
  vx::Log("loadGameIcon :: pkg : " + promo.getClickUrl() + " icon : " + promo.getAppIconLink());
  if (vx::GameObject* label = FindNamed(promoItem.get(), "Label"))
    if (auto* text = label->GetComponent<vx::UILabel>()) text->SetText(promo.getTitle());
  vx::GameObject* iconObject = FindNamed(promoItem.get(), "GameIcon");
  vx::Ref<vx::UIRawImage> icon(iconObject ? iconObject->GetComponent<vx::UIRawImage>() : nullptr);
  if (!icon) co_return;
  // The slot's built-in picture belongs to its built-in game: a game from the feed shows the
  // plain tile until its own icon comes (or for good, when it does not).
  icon->texture = "textures/promo/slot_default.png";

  vx::net::RequestOptions options;
  options.maxBodyBytes = vx::net::kMaxImageBytes;
  vx::net::WebRequest request = vx::net::WebRequest::Get(promo.getAppIconLink(), options);
  co_await request;
  vx::Log("GamePromoUI:: loadGameIcon :: download Complete");
  std::string error = request.error();
  vx::net::DecodedImage image;
  if (error.empty()) vx::net::DecodeImage(request.data(), request.size(), image, &error);
  if (!error.empty()) {
    vx::Log("GamePromoUI:: loadGameIcon :: " + promo.getAppIconLink() + " : error : " + error);
    co_return;
  }
  if (!icon) co_return;  // the slot went away while the picture came
  auto texture = std::make_shared<vx::Texture>(image.width, image.height, vx::TextureFormat::RGBA32, false);
  texture->wrapMode = vx::TextureWrapMode::Clamp;
  // Decoded rows come top first; textures keep the bottom row first.
  const size_t stride = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t>& px = texture->pixels();
  // Flips the picture: with 4 rows, texture row 0 takes decoded row 3.
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.rgba.data() + static_cast<size_t>(image.height - 1 - y) * stride, stride,
                px.data() + static_cast<size_t>(y) * stride);
  texture->Apply();
  icon->SetTexture(texture);
}

// --- opening a game

void GamePromoUI::OpenGame(int index) {
  std::string address, package;
  // The same bound as in updateGameList: with 3 feed entries, index 2 opens the feed's game and
  // index 3 the built-in one.
  if (promoList && index >= 0 && static_cast<size_t>(index) < promoList->size()) {
    const MyPromo& p = (*promoList)[static_cast<size_t>(index)];
    vx::Log("OpenGame:: promoList :: " + p.getClickUrl());
    address = p.getClickUrl();
    package = p.getPackageName();
  } else {
    if (index < 0 || static_cast<size_t>(index) >= defaultGameList.size() || !defaultGameList[static_cast<size_t>(index)]) {
      vx::Log("OpenGame:: no slot " + std::to_string(index + 1));
      return;
    }
    const MyPromoDefault* slot = defaultGameList[static_cast<size_t>(index)].get();
    vx::Log("OpenGame:: defaultGameList :: " + slot->getPackageName());
    address = MARKET_PRE_KEY + slot->getPackageName();
    package = slot->getPackageName();
  }
  if (IsAppInstalled(package))
    openAndroidApp(package);
  else
    OpenURLAndroid(address);
}

// The package-manager lookup sits inside the guard too: on the desktop the activity can be
// absent, and a failure here must never escape a button press.
bool GamePromoUI::IsAppInstalled(const std::string& bundleID) {
  try {
    JObject activity = AsObject(GetStatic(kPlayerClass, "currentActivity"));
    JObject packageManager = AsObject(Call(activity, "getPackageManager"));
    // Android answers null for a package that is absent or has nothing to launch. Both count as
    // not installed, so OpenGame turns to the address instead.
    return AsObject(Call(packageManager, "getLaunchIntentForPackage", {bundleID})) != nullptr;
  } catch (const std::exception& e) {
    vx::Log(std::string("GamePromoUI exception :: ") + e.what());
    return false;
  }
}

// Looks the launch intent up again, since IsAppInstalled keeps only a yes or no. After an
// exception here the address is not tried.
void GamePromoUI::openAndroidApp(const std::string& bundleID) {
  vx::Log("PluginManager:: openApp bundleID : " + bundleID);
  try {
    JObject activity = AsObject(GetStatic(kPlayerClass, "currentActivity"));
    JObject packageManager = AsObject(Call(activity, "getPackageManager"));
    JValue launch = Call(packageManager, "getLaunchIntentForPackage", {bundleID});
    Call(activity, "startActivity", {launch});
  } catch (const std::exception& e) {
    vx::Log(std::string("PluginManager:: openApp Exception : ") + e.what());
  }
}

// The promotion window opens its pages the way the rest of the game does.
void GamePromoUI::OpenURLAndroid(const std::string& url) { PluginManager::OpenPage(url); }

}  // namespace volarix
