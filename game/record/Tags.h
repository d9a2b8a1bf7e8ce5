// Tags: the names the game's scenes and templates give objects in their "tag", and the code
// looks objects up by or compares with. Data files spell them exactly so.
#pragma once

namespace volarix::tags {

// Objects with one job in the game scene, found by tag.
inline constexpr char kPlayerParent[] = "PlayerParent";          // the plane controller
inline constexpr char kGameManager[] = "GameManager";            // the course generator
inline constexpr char kSoundManager[] = "SoundManager";          // music and sound effects
inline constexpr char kGameSceneManager[] = "GameSceneManager";  // menu and flight screens
inline constexpr char kGUIManager[] = "GUIManager";              // the pause button
inline constexpr char kPathAnimManager[] = "PathAnimManager";    // the camera path animations

// The root of each course piece.
inline constexpr char kMyPrefabParentSet[] = "MyPrefab_ParentSet";

// Obstacle volumes: a crate (a bullet breaks it), rocks and walls, the dragon.
inline constexpr char kCollider1[] = "Collider1";
inline constexpr char kCollider2[] = "Collider2";
inline constexpr char kCollider3[] = "Collider3";
inline constexpr char kDragon[] = "Dragon";

// Pickups.
inline constexpr char kGoldCoin[] = "GoldCoin";
inline constexpr char kPowerShield[] = "PowerShield";
inline constexpr char kPowerMagnet[] = "PowerMagnet";
inline constexpr char kPowerNitrox[] = "PowerNitrox";
inline constexpr char kPowerFlyBonus[] = "PowerFlyBonus";
inline constexpr char kPowerAutoPilot[] = "PowerAutoPilot";

// The bounds of a course piece and of the flight.
inline constexpr char kStartBound[] = "StartBound";
inline constexpr char kEndBound[] = "EndBound";
inline constexpr char kLeftBound[] = "LeftBound";
inline constexpr char kRightBound[] = "RightBound";
inline constexpr char kUpperBound[] = "UpperBound";
inline constexpr char kLowerBound[] = "LowerBound";

// Triggers: a tutorial hint, and the volumes that start a piece's animation.
inline constexpr char kTutorialCollider[] = "TutorialCollider";
inline constexpr char kAnimPrefab[] = "Anim_Prefab";
inline constexpr char kAnimCollider[] = "Anim_Collider";

}  // namespace volarix::tags
