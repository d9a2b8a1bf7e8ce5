// PlayerAnimationTest: a test bench for an animated character. Sixteen overlay buttons down the
// left edge play the character's clips by name, and its run clip speeds up slowly over time.
#pragma once
#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vmath.h"
#include "engine/ui/overlay.h"

namespace vx {
class Animation;
}  // namespace vx

namespace volarix {

class PlayerAnimationTest : public vx::Component {
  VX_CLASS(PlayerAnimationTest, vx::Component)
 public:
  // The character's clips, in the order of the buttons.
  static constexpr std::array<const char*, 16> kClipNames = {
      "run",   "jump", "jumpfall", "jumpland", "attack",  "attackSlash", "attackStab", "casting",
      "death", "hit1", "hit2",     "idle",     "victory", "sitDown",     "sitGetup",   "sitIdle"};

  VX_FIELD(vx::Ref<vx::GameObject>, m_playerPrefab);  // the character itself: no copy is made

  // (W·tx, H·ty, W·tw, H·th) on a screen W by H pixels.
  static vx::Rect screenRect(float tx, float ty, float tw, float th);
  // Where button k (0 .. 15) sits on the current screen.
  static vx::Rect ButtonRect(int k) { return screenRect(0.025f, 0.025f + 0.06f * k, 0.2f, 0.05f); }

  void CreatePlayer();
  void updatePlayer();
  float runSpeed() const { return m_playerRunSpeed; }
  vx::GameObject* player() const { return m_player.get(); }

  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  vx::Animation* PlayerAnimation() const;
  void SetClipSpeed(const char* clip, float speed);

  vx::Ref<vx::GameObject> m_player;
  float m_playerRunSpeed = 0.75f;
  [[maybe_unused]] float SensorValue = 1;  // nothing reads it
  vx::OverlayStyle buttonStyle_ = vx::Overlay::DefaultButtonStyle();
};

}  // namespace volarix
