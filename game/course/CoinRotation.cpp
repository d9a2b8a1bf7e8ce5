// CoinRotation: 200 to 380 degrees a second about its own up axis; under the magnet the
// holder heads for the plane at the plane's own speed until it is collected.
#include "game/course/CoinRotation.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/class_builder.h"
#include "game/flight/ToonPlane.h"
#include "game/record/PlayerData.h"

namespace volarix {

// Spins a coin and, while attractionBcosOfMagnet is set, moves its parent object as well. OnEnable
// draws a new spin factor and notes the local position that OnDisable puts back, so a coin that is
// used again starts from its own place. Update spins before it looks at the magnet or the player,
// so the coin keeps turning when the player is dead.
void CoinRotation::Start() {
  StarPosition = transform()->localPosition();
  toonPlaneScript = ToonPlane::Find();
  CoinObject = transform();
  RandomRotationSpeed = 20;
}

void CoinRotation::OnEnable() {
  StarPosition = transform()->localPosition();
  // Update multiplies this by RandomRotationSpeed: a draw of 15 times 20 turns the coin 300
  // degrees a second.
  TimeOffset = static_cast<float>(vx::Rand::Range(10, 20));
  AffectedByMagnet = false;
}

void CoinRotation::OnDisable() {
  gameObject()->SetActive(false);
  transform()->SetLocalPosition(StarPosition);
}

void CoinRotation::Update() {
  if (!gameObject()->activeSelf()) return;
  const float dt = vx::Time::deltaTime();
  // The spin turns only the coin's picture (its trigger sits on the holder, and is a sphere).
  if (!vx::Engine::SkipsDrawingOnlyWork())
    transform()->Rotate(vx::Vec3(0, TimeOffset * dt * static_cast<float>(RandomRotationSpeed), 0), vx::Space::Self);
  if (!attractionBcosOfMagnet) return;
  vx::Log(vx::LogLevel::Debug, "CheckForMagnet");
  PlayerData* pd = PlayerData::GetInstance();
  if (pd->isPlayerDead) {
    vx::Log(vx::LogLevel::Debug, "else");
    return;
  }
  vx::Log(vx::LogLevel::Debug, "!PlayerData.GetInstance().isPlayerDead");
  vx::Transform* holder = transform()->parent();
  if (!holder || !toonPlaneScript || !toonPlaneScript->m_Player) return;
  vx::Vec3 holderPos = holder->position();
  vx::Vec3 d = toonPlaneScript->m_Player->transform()->position() - holderPos;
  if (!(d.z > holderPos.z)) d.z += 10;
  holder->Translate(vx::math::Normalized(d) * toonPlaneScript->m_PlayerSpeed * dt, vx::Space::Self);
}

VX_REGISTER(CoinRotation)

}  // namespace volarix
