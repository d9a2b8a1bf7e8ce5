// The game's palette: every colour the models built in code use, named once (the planes'
// own colours are their rows of assets/data/planes.json). Hex RGB, as vx::meshgen::Rgb takes it.
//
//   b.Box(p, size, vx::meshgen::Rgb(palette::kRed));
#pragma once

namespace volarix::palette {

inline constexpr int kWhite = 0xFFFFFF;
inline constexpr int kCoral = 0xFF7043;
inline constexpr int kAmber = 0xFFC107;
inline constexpr int kRed = 0xE53935;
inline constexpr int kCloud = 0xECEFF1;
inline constexpr int kSilver = 0xE0E0E0;
inline constexpr int kCrimson = 0xD32F2F;
inline constexpr int kPurple = 0x8E24AA;
inline constexpr int kLeaf = 0x66BB6A;
inline constexpr int kForest = 0x2E7D32;
inline constexpr int kCharcoal = 0x212121;
inline constexpr int kBlue = 0x1E88E5;
inline constexpr int kNavy = 0x1565C0;
inline constexpr int kCream = 0xFFF8E1;
inline constexpr int kLemon = 0xFFF176;
inline constexpr int kYellow = 0xFFEB3B;
inline constexpr int kSand = 0xFFE082;
inline constexpr int kGold = 0xFFD54F;
inline constexpr int kAmberDeep = 0xFFB300;
inline constexpr int kOrangeGold = 0xFFA000;
inline constexpr int kSnow = 0xF4F8FF;
inline constexpr int kLilac = 0xCE93D8;
inline constexpr int kPebble = 0xB0A89E;
inline constexpr int kDirt = 0xA0673A;
inline constexpr int kGrey = 0x9E9E9E;
inline constexpr int kRock = 0x8D7B6A;
inline constexpr int kBark = 0x8D5A2B;
inline constexpr int kGrassLight = 0x86D443;
inline constexpr int kGrass = 0x7CCB3A;
inline constexpr int kRockDark = 0x6D5D50;
inline constexpr int kMaroon = 0x5D1F1F;
inline constexpr int kGrassDark = 0x5BA82E;
inline constexpr int kGreen = 0x4CAF50;
inline constexpr int kPlum = 0x4A3B5C;
inline constexpr int kEmerald = 0x43A047;
inline constexpr int kGraphite = 0x424242;
inline constexpr int kSlate = 0x37474F;

}  // namespace volarix::palette
