// The resource store: templates (object trees kept out of every scene) loaded by path from
// assets/resources/<path>.json, and every template of a folder in file-name order.
//
//   GameObject* t = vx::Resources::Load("5_Side_Mountains/p_side_mountain");
//   std::vector<GameObject*> all = vx::Resources::LoadAll("4_Obstacles");
//   GameObject* piece = vx::Instantiate(t);
//
// A template that fails to load logs one clear error line and reads as nullptr; the game
// goes on. Templates live until the engine shuts down.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class GameObject;

class Resources {
 public:
  static GameObject* Load(std::string_view path);
  static std::vector<GameObject*> LoadAll(std::string_view folder);
  // Registers a template built in code (tests, generated content) under a path.
  static GameObject* Put(std::string_view path, std::unique_ptr<GameObject> root);
  // The asset folder: VOLARIX_ASSETS when set; else "assets" next to the executable (a build
  // tree) or PREFIX/share/volarix for PREFIX/bin/volarix (an install); else the source tree's
  // assets/ (tests and tools built in the tree). Never the current directory.
  static std::string AssetDir();
  // The same search, done again (AssetDir() remembers its first answer).
  static std::string FindAssetDir();
  static void SetAssetDir(std::string dir);
  // Forgets every template (the engine calls this when it shuts down).
  static void Clear();
  // The last load error, for tests and tools; empty when none.
  static const std::string& LastError();
};

}  // namespace vx
