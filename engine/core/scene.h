// Scenes: named sets of root objects. Two scenes are loaded by name (the splash and the game);
// loading one replaces the other, keeping the roots marked with DontDestroyOnLoad.
//
//   scenes.Register("Splash", [](vx::Scene& s) { ...build roots in code... });
//   vx::RegisterSceneFile(scenes, "Orlek_Start_Fly", "scenes/Orlek_Start_Fly.json");  // engine/data
//   scenes.LoadScene("Orlek_Start_Fly");   // takes effect at the end of the frame
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  bool loaded() const { return loaded_; }

  // Takes ownership of a detached root and runs its activation callbacks if active.
  GameObject* AddRoot(std::unique_ptr<GameObject> go);
  // Gives up ownership of a root (for re-parenting); no callbacks run.
  std::unique_ptr<GameObject> DetachRoot(GameObject* go);
  // Moves a root to `index` (clamped) among the roots.
  void MoveRoot(GameObject* go, int index);

 private:
  friend class SceneManager;
  friend class Engine;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  bool loaded_ = false;
};

class SceneManager {
 public:
  using Builder = std::function<bool(Scene&)>;  // false: the scene failed to build

  SceneManager();
  ~SceneManager();

  void Register(std::string name, Builder build);
  bool IsRegistered(std::string_view name) const;
  std::vector<std::string> RegisteredNames() const;

  // Asks for a scene load at the end of this frame.
  void LoadScene(std::string_view name);
  // Loads at once (start-up and tests). False when unknown or it failed to build.
  bool LoadNow(std::string_view name);
  // Why the last scene load failed ("" after a good one): the data error when a builder
  // noted one (NoteFailure), else which scene failed. The app ends on it.
  const std::string& failure() const { return failure_; }
  void NoteFailure(std::string why) { failure_ = std::move(why); }

  // The scene new objects go into.
  Scene& active() { return *active_; }
  Scene& persistent() { return *persistent_; }
  // Active scene first, then the kept-across-loads one.
  template <class F>
  void ForEachScene(F&& fn) {
    fn(*active_);
    fn(*persistent_);
  }
  bool HasPendingLoad() const { return !pending_.empty(); }
  void ProcessPendingLoad();

 private:
  void Unload(Scene& s);
  std::map<std::string, Builder, std::less<>> builders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::string pending_;
  std::string failure_;
};

}  // namespace vx
