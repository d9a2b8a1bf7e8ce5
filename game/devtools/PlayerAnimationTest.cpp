/*
 * Keeps a test character's run clip speeding up slowly while on-screen buttons, one for each entry
 * of kClipNames, play its clips. Start adopts m_playerPrefab itself as the player, with no copy
 * made. Both the speed changes and the buttons then reach its Animation component through
 * m_player.
 */
#include "game/devtools/PlayerAnimationTest.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"

namespace volarix {

vx::Rect PlayerAnimationTest::screenRect(float tx, float ty, float tw, float th) {
  vx::Engine& e = vx::Engine::Get();
  float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  return vx::Rect{w * tx, h * ty, w * tw, h * th};
}

vx::Animation* PlayerAnimationTest::PlayerAnimation() const {
  return m_player ? m_player->GetComponent<vx::Animation>() : nullptr;
}

// A missing player, Animation component or clip state makes this a no-op, so it can run each frame
// without checks.
void PlayerAnimationTest::SetClipSpeed(const char* clip, float speed) {
  if (vx::Animation* anim = PlayerAnimation())
    if (vx::AnimationState* s = anim->state(clip)) s->speed = speed;
}

void PlayerAnimationTest::CreatePlayer() {
  m_player = m_playerPrefab;
  SetClipSpeed("run", 2 * m_playerRunSpeed);
  SetClipSpeed("jump", 1.5f);
}

void PlayerAnimationTest::updatePlayer() {
  // The rise is 0.005 per second, so a gain of 1 takes 200 seconds; the clamp keeps the clip speed
  // between 1 and 6.
  m_playerRunSpeed = vx::math::Clamp(m_playerRunSpeed + 0.005f * vx::Time::deltaTime(), 0.5f, 3.0f);
  SetClipSpeed("run", 2 * m_playerRunSpeed);
}

void PlayerAnimationTest::Start() { CreatePlayer(); }
void PlayerAnimationTest::Update() { updatePlayer(); }

void PlayerAnimationTest::OnGUI() {
  if (!m_player) return;
  // The labels grow with the buttons, so they stay readable on small and large screens.
  buttonStyle_.fontSize = std::max(12.0f, ButtonRect(0).height * 0.45f);
  for (int k = 0; k < static_cast<int>(kClipNames.size()); ++k)
    if (vx::Overlay::Button(ButtonRect(k), kClipNames[k], &buttonStyle_))
      if (vx::Animation* anim = PlayerAnimation()) anim->Play(kClipNames[k]);
}

VX_REGISTER(PlayerAnimationTest)

}  // namespace volarix
