// Reading object trees from data files (JSON).
//
// A node:
//   { "name": "Coin", "tag": "GoldCoin", "active": true, "layer": 0, "id": "coin1",
//     "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1] } ],
//     "children": [ ...nodes... ] }
// A node may start from a template: { "template": "common/coin", "position": [...],
//   "override": { "CoinRotation": { "speed": 2 } }, "components": [...], "children": [...] }
// References: "#id" (an object of the same file, its component of the field's type for
// component fields), "@path" (a template), null.
// A scene file is { "roots": [ ...nodes... ] }.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace vx {

class GameObject;
class Scene;
class SceneManager;

// Builds a detached tree (no callbacks run). Throws DataError on any problem.
std::unique_ptr<GameObject> BuildTree(const nlohmann::json& node, const std::string& fileForErrors);
// Parses and builds a file's tree; on failure logs the error, returns nullptr and fills *error.
// Any bad text (a syntax error, a number beyond range, nesting deeper than a few hundred
// levels, a value of the wrong kind) is one such error naming the file and the place.
std::unique_ptr<GameObject> LoadTreeFile(const std::string& absolutePath, std::string* error = nullptr);
// The same from text in memory; `fileForErrors` names it in the error.
std::unique_ptr<GameObject> LoadTreeText(const std::string& text, const std::string& fileForErrors,
                                         std::string* error = nullptr);
// Scene files (relative to the asset folder); roots are added to `scene` and activated.
bool LoadSceneFile(const std::string& relativePath, Scene& scene, std::string* error = nullptr);
bool LoadSceneText(const std::string& text, const std::string& fileForErrors, Scene& scene,
                   std::string* error = nullptr);
// Registers a scene data file (relative to the asset folder) under a scene name; a load that
// fails notes the data error with the scene manager (SceneManager::failure).
void RegisterSceneFile(SceneManager& scenes, std::string name, std::string relativePath);
bool LoadSceneJson(const nlohmann::json& doc, const std::string& fileForErrors, Scene& scene,
                   std::string* error = nullptr);
// Debug dump of a tree with every serialised field.
nlohmann::json DumpTree(const GameObject* go);

}  // namespace vx
