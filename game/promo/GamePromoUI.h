// GamePromoUI: the window offering the maker's other games. Up to ten slots laid out in the
// scene, each with its built-in game (MyPromoDefault); when the window opens the first slots
// take the feed's entries (GamePromotion) and download their icons. Tapping a slot starts
// that game when it is installed, and otherwise opens its click link or store page.
//
// Slot buttons are bound in the scene to OnClickPromo_1 ... OnClickPromo_10, the close button
// to OnClickClose. The main screen sends the back key through Instance->HandleBackPress().
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/math/vmath.h"
#include "engine/ui/ui_widget.h"
#include "game/promo/GamePromotion.h"
#include "game/promo/MyPromoDefault.h"

namespace vx {
class GameObject;
}

namespace volarix {

class GamePromoUI : public vx::Component {
  VX_CLASS(GamePromoUI, vx::Component)
 public:
  static GamePromoUI* Instance;
  VX_FIELD(std::vector<vx::Ref<MyPromoDefault>>, defaultGameList);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool HandleBackPress();
  void OnClickClose();
  void OnClickPromo_1() { OpenGame(0); }
  void OnClickPromo_2() { OpenGame(1); }
  void OnClickPromo_3() { OpenGame(2); }
  void OnClickPromo_4() { OpenGame(3); }
  void OnClickPromo_5() { OpenGame(4); }
  void OnClickPromo_6() { OpenGame(5); }
  void OnClickPromo_7() { OpenGame(6); }
  void OnClickPromo_8() { OpenGame(7); }
  void OnClickPromo_9() { OpenGame(8); }
  void OnClickPromo_10() { OpenGame(9); }

  const std::optional<PromoList>& currentList() const { return promoList; }
  static void Describe(vx::ClassBuilder<GamePromoUI>& c);

 private:
  std::optional<PromoList> promoList;
  static inline std::string MARKET_PRE_KEY = "market://details?id=";
  bool duplicate_ = false;

  // Lays the slots out in the grid that fits the screen best (five columns on a wide screen,
  // three on a tall one) and scales the slots' panel to fit; the scene gives the sizes.
  void LayOutWindow();
  struct WidgetBase {
    vx::Vec2 size, offset;
    float fontSize;
  };
  std::vector<std::pair<vx::Ref<vx::UIWidget>, WidgetBase>> layoutBase_;

  void updateGameList();
  void OpenGame(int index);
  static vx::Task loadGameIcon(GamePromoUI* self, MyPromo promo, vx::Ref<vx::GameObject> promoItem);
  // `root` itself or its first descendant (depth first, inactive included) named `name`.
  static vx::GameObject* FindNamed(vx::GameObject* root, std::string_view name);
  bool IsAppInstalled(const std::string& bundleID);
  void openAndroidApp(const std::string& bundleID);
  static void OpenURLAndroid(const std::string& url);
};

}  // namespace volarix
