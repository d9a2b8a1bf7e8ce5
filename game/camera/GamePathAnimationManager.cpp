// GamePathAnimationManager: autopilot paths and their cameras.
#include "game/camera/GamePathAnimationManager.h"

#include "engine/anim/path_animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/render/camera.h"
#include "game/course/MyPrefab.h"
#include "game/flight/FlightEvents.h"
#include "game/flight/ToonPlane.h"

namespace volarix {

VX_REGISTER(GamePathAnimationManager)

void GamePathAnimationManager::Describe(vx::ClassBuilder<GamePathAnimationManager>& c) {
  c.Method("OnAnimationFinished", &GamePathAnimationManager::OnAnimationFinished);
}

vx::PathAnimator* GamePathAnimationManager::currentPathAnimator() const { return curPathAnimator.get(); }
vx::Camera* GamePathAnimationManager::currentAutoCameraInUse() const { return currentAutoCamera.get(); }

void GamePathAnimationManager::Awake() {
  // An autopilot pickup on a piece that names a path plays it; the power starts with it.
  FlightEvents::Get().autoPilotPieceEntered.Add(this, [this](ToonPlane& plane, vx::GameObject* piece) {
    // The listener is added once in Awake and stays on while this object is inactive, so a hidden
    // manager has to turn pickups away here.
    if (!gameObject()->activeInHierarchy()) return;
    MyPrefab* prefab = piece->GetComponent<MyPrefab>();
    if (!prefab || prefab->autoPathAnimIndex < 0) return;
    // The power starts only on a true return, so a piece with an index outside the list or an
    // unusable template never begins it.
    if (PlayAnimationIfMatched(piece, plane.getPlaneVectorPosition(), plane.m_PlayerSpeed))
      plane.AutoPilotPathStarted();
  });
}

void GamePathAnimationManager::Start() { toonPlaneScript = ToonPlane::Find(); }

// Checks that fail before the old path is dropped return false and change nothing. Later failures
// run OnAnimationFinished first, so the camera, the time scale and the plane are not left in a
// cinematic that cannot play.
bool GamePathAnimationManager::PlayAnimationIfMatched(vx::GameObject* parentObject, const vx::Vec3& pos,
                                                      float playerSpeed) {
  vx::Log("PlayAnimationIfMatched");
  if (!parentObject) return false;
  MyPrefab* piece = parentObject->GetComponent<MyPrefab>();
  if (!piece) return false;
  const int i = piece->autoPathAnimIndex;
  // With three templates, 0 to 2 pass; 3 or -1 returns here and leaves a path already playing
  // alone.
  if (i < 0 || i >= static_cast<int>(PathAnimatorList.size())) return false;

  // A second autopilot while a path plays: the old path never reports its end.
  if (curPathAnimator) {
    vx::Destroy(curPathAnimator.get());
    curPathAnimator = nullptr;
  }
  vx::GameObject* tmpl = PathAnimatorList[static_cast<size_t>(i)].get();
  if (!tmpl) {
    vx::Log("NO Animation");
    OnAnimationFinished();
    return false;
  }

  vx::Log("Playing Animator -->");
  // Only x and z come from the plane: at (2, 7, 300) it gets a path placed at (2, 0, 300).
  vx::GameObject* go = vx::Instantiate(tmpl, vx::Vec3(pos.x, 0, pos.z), vx::math::Identity());
  vx::PathAnimator* pa = go ? go->GetComponent<vx::PathAnimator>() : nullptr;
  if (!pa) {
    // A template without an animator cannot play; treat it like a missing entry.
    if (go) vx::Destroy(go);
    vx::Log("NO Animation");
    OnAnimationFinished();
    return false;
  }
  go->SetActive(true);
  curPathAnimator = pa;
  pa->SetPathSpeed(playerSpeed);
  pa->Seek(0);
  pa->Play();

  int c = piece->changeCameraIndex;
  const int cams = static_cast<int>(animCameraList.size());
  // -1 asks for a random camera. The range check below still decides: with four cameras, 1 to 3
  // switch, while a drawn 0 keeps the flight camera.
  if (c == -1) c = vx::Rand::Range(0, cams);
  if (c >= 1 && c < cams && animCameraList[static_cast<size_t>(c)]) {
    currentAutoCamera = animCameraList[static_cast<size_t>(c)];
    // Switching the flight camera off also marks that a switch took place: OnAnimationFinished
    // reads its activeSelf to decide whether to restore it.
    if (mainCamera) mainCamera->gameObject()->SetActive(false);
    currentAutoCamera->gameObject()->SetActive(true);
  }

  // A cameraSpeed of 0.5 runs game time at half speed until OnAnimationFinished sets the scale
  // back to 1; zero or less leaves it as it is.
  if (piece->cameraSpeed > 0) vx::Time::SetTimeScale(piece->cameraSpeed);
  // Kept in a member because the end callback no longer has the piece at hand.
  makeFlyAreaUpAfterAnim = piece->makeFlyOverUpAfterAnim;
  pa->AnimationFinished.Subscribe(this, [this] { OnAnimationFinished(); });
  if (autoBG_effect) autoBG_effect->SetActive(true);
  return true;
}

// Serves as both the normal end and the cleanup after a failed start, so each step tests its own
// state and tolerates a missing path, camera or effect.
void GamePathAnimationManager::OnAnimationFinished() {
  if (curPathAnimator) {
    vx::Destroy(curPathAnimator->gameObject());
    curPathAnimator = nullptr;
  }
  if (autoBG_effect) autoBG_effect->SetActive(false);
  if (mainCamera && !mainCamera->gameObject()->activeSelf()) {
    mainCamera->gameObject()->SetActive(true);
    if (currentAutoCamera) currentAutoCamera->gameObject()->SetActive(false);
    currentAutoCamera = nullptr;
  }
  if (vx::Time::timeScale() != 1) vx::Time::SetTimeScale(1);
  // Start may have found no plane, so the lookup is repeated before the autopilot is ended.
  if (!toonPlaneScript) toonPlaneScript = ToonPlane::Find();
  if (toonPlaneScript) toonPlaneScript->DisableAutoAnimation(makeFlyAreaUpAfterAnim);
}

}  // namespace volarix
