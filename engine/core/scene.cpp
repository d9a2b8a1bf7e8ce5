// Scenes and scene loading.
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vx {

Scene::~Scene() {
  // Roots die last-in first-out, like the order they were built in.
  while (!roots_.empty()) roots_.pop_back();
}

// Takes ownership; go must not be null. Parent, scene and template flag are settled before
// RefreshActiveInHierarchy, so activation sees the object in its final place.
GameObject* Scene::AddRoot(std::unique_ptr<GameObject> go) {
  GameObject* raw = go.get();
  raw->transform()->parent_ = nullptr;
  raw->SetSceneRoot(this);
  raw->SetTemplate(false);
  roots_.push_back(std::move(go));
  raw->transform()->MarkDirty();
  raw->RefreshActiveInHierarchy();
  return raw;
}

// Hands ownership to the caller, so dropping the result destroys the object. Gives null when go is
// not a root of this scene.
std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* go) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == go) {
      auto p = std::move(*it);
      roots_.erase(it);
      p->SetSceneRoot(nullptr);
      return p;
    }
  return nullptr;
}

void Scene::MoveRoot(GameObject* go, int index) {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == go) {
      auto p = std::move(roots_[i]);
      roots_.erase(roots_.begin() + static_cast<std::ptrdiff_t>(i));
      // The index counts positions after the removal: moving B to 2 in A B C D gives A C B D. A
      // negative index means first, one past the end means last.
      size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), roots_.size());
      roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(at), std::move(p));
      return;
    }
}

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  active_->loaded_ = true;
  persistent_->loaded_ = true;
}

SceneManager::~SceneManager() = default;

// Registering a name again replaces its earlier builder.
void SceneManager::Register(std::string name, Builder build) { builders_[std::move(name)] = std::move(build); }

bool SceneManager::IsRegistered(std::string_view name) const { return builders_.find(name) != builders_.end(); }

std::vector<std::string> SceneManager::RegisteredNames() const {
  std::vector<std::string> v;
  for (auto& [k, b] : builders_) v.push_back(k);
  return v;
}

// Only records the request: a later call before ProcessPendingLoad replaces it, and an empty name
// cancels it.
void SceneManager::LoadScene(std::string_view name) { pending_ = std::string(name); }

void SceneManager::ProcessPendingLoad() {
  if (pending_.empty()) return;
  // Taken out and cleared before LoadNow runs, so a LoadScene call made during the load survives
  // for the next ProcessPendingLoad.
  std::string name = std::move(pending_);
  pending_.clear();
  LoadNow(name);
}

void SceneManager::Unload(Scene& s) {
  Engine& e = Engine::Get();
  // Back to front, each root torn down with its callbacks. Copies kept for reuse go too: the
  // next scene starts with none.
  bool recycling = e.SetRecyclingOpen(false);
  while (!s.roots_.empty()) e.DestroyNow(s.roots_.back().get());
  e.SetRecyclingOpen(recycling);
  e.FreeSpares();
}

// An unregistered name fails before anything is touched, so the current scene stays. A builder
// that fails does so after Unload: the old scene is gone, and the active one keeps the new name
// and whatever was built.
bool SceneManager::LoadNow(std::string_view name) {
  failure_.clear();
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    Logf("Scene '%.*s' is not registered", static_cast<int>(name.size()), name.data());
    failure_ = "scene '" + std::string(name) + "' is not registered";
    return false;
  }
  Unload(*active_);
  active_->name_ = std::string(name);
  bool ok;
  {
    // Awake and OnEnable wait until the whole scene is built.
    ActivationBatch batch(Engine::Get());
    ok = it->second(*active_);
  }
  if (!ok) {
    Logf("Scene '%.*s' failed to build", static_cast<int>(name.size()), name.data());
    // failure_ was cleared on entry, so text found here was set during this load; it is appended
    // as the reason after a colon.
    failure_ = "scene '" + std::string(name) + "' cannot be loaded" + (failure_.empty() ? "" : ": " + failure_);
  }
  return ok;
}

}  // namespace vx
