// Instantiate: deep copies of objects and templates, and the reuse of destroyed copies.
#include "engine/core/instantiate.h"

#include <algorithm>

#include "engine/core/check.h"
#include "engine/core/engine.h"
#include "engine/core/game_object_internal.h"
#include "engine/core/log.h"

namespace vx {

using detail::g_live_objects;

// --- Instantiate


static std::unique_ptr<GameObject> CloneStructure(const GameObject* src, CloneMap& map) {
  auto dst = std::make_unique<GameObject>(src->name());
  map.Add(src, dst.get());
  dst->SetTag(src->tag());
  dst->SetLayer(src->layer());
  // Flags and local transform are copied without running callbacks: the copy is detached.
  const Transform* st = src->transform();
  Transform* dt = dst->transform();
  dt->SetLocalPosition(st->localPosition());
  dt->SetLocalRotation(st->localRotation());
  dt->SetLocalScale(st->localScale());
  for (auto& c : src->components()) {
    const ClassInfo& info = c->classInfo();
    VX_ASSERT(info.create, "Instantiate found a component class without a factory; register it with VX_REGISTER");
    auto copy = info.create();
    copy->SetEnabled(c->enabled());
    map.Add(c.get(), copy.get());
    dst->AttachComponent(std::move(copy));  // detached: no callbacks yet
  }
  for (int i = 0; i < st->childCount(); ++i) {
    GameObject* child = st->GetChild(i)->gameObject();
    auto cc = CloneStructure(child, map);
    HierarchyAccess::parent(cc->transform()) = dt;
    HierarchyAccess::MarkDirty(cc->transform());
    HierarchyAccess::children(dt).push_back(std::move(cc));
  }
  return dst;
}

static void CopyFields(const GameObject* src, GameObject* dst, const CloneMap& map) {
  auto& sc = src->components();
  auto& dc = dst->components();
  for (size_t i = 0, j = 0; i < sc.size() && j < dc.size(); ++i, ++j) {
    for (auto& f : sc[i]->classInfo().fields) f.copy(dc[j].get(), sc[i].get(), map);
  }
  const Transform* st = src->transform();
  const Transform* dt = dst->transform();
  for (int i = 0, j = 0; i < st->childCount() && j < dt->childCount(); ++i) {
    GameObject* s = st->GetChild(i)->gameObject();
    CopyFields(s, dt->GetChild(j++)->gameObject(), map);
  }
}

static void SetActiveSelfQuiet(const GameObject* src, GameObject* dst);
void AttachDetachedChild(GameObject* parent, std::unique_ptr<GameObject> child);

namespace {
// One map for every copy, so its storage is reused; a copy made while another is being made
// (nothing does that today) gets its own.
CloneMap g_cloneMap;
bool g_cloneMapBusy = false;

class ScratchCloneMap {
 public:
  ScratchCloneMap() : shared_(!g_cloneMapBusy) {
    if (shared_) {
      g_cloneMapBusy = true;
      g_cloneMap.clear();
    }
  }
  ~ScratchCloneMap() {
    if (shared_) {
      g_cloneMap.clear();
      g_cloneMapBusy = false;
    }
  }
  CloneMap& get() { return shared_ ? g_cloneMap : own_; }

 private:
  bool shared_;
  CloneMap own_;
};
}  // namespace

std::unique_ptr<GameObject> CloneDetached(const GameObject* original) {
  ScratchCloneMap scratch;
  CloneMap& map = scratch.get();
  auto copy = CloneStructure(original, map);
  CopyFields(original, copy.get(), map);
  SetActiveSelfQuiet(original, copy.get());
  return copy;
}

// --- Recycling
//
// A destroyed copy of a template is kept (up to Engine::kSparesPerTemplate per template) when
// every component in it opts in (ClassInfo::recyclable) and its shape still matches the
// template: the same children, each with the same component classes in the same order, and
// nothing moved in from elsewhere. Instantiate of that template then resets a kept copy
// instead of allocating a new one. Anything else is freed as before.

struct RecycleAccess {
  // Marks a new copy of a template so its destruction can find its way back.
  static void MarkCopy(GameObject* root, const GameObject* original) {
    root->copyOf_ = const_cast<GameObject*>(original);
    MarkTree(root, root);
  }
  static void MarkTree(GameObject* go, GameObject* root) {
    go->copyRoot_ = root;
    for (auto& c : go->transform_.children_) MarkTree(c.get(), root);
  }

  // Same shape as `original`, made only of classes that opt in, every object from this copy.
  static bool SameShape(const GameObject* original, const GameObject* copy, const GameObject* root) {
    if (copy->copyRoot_ != root) return false;
    auto& oc = original->components_;
    auto& cc = copy->components_;
    if (oc.size() != cc.size()) return false;
    for (size_t i = 0; i < oc.size(); ++i) {
      const ClassInfo& info = cc[i]->classInfo();
      if (!info.recyclable || &info != &oc[i]->classInfo()) return false;
    }
    auto& ok = original->transform_.children_;
    auto& ck = copy->transform_.children_;
    if (ok.size() != ck.size()) return false;
    for (size_t i = 0; i < ok.size(); ++i)
      if (!SameShape(ok[i].get(), ck[i].get(), root)) return false;
    return true;
  }

  // What the destructors would undo, then every Ref to the tree reads as empty.
  static void Retire(GameObject* go, Engine* engine) {
    for (auto& c : go->components_) {
      if (c->listState_ != 0 && engine) engine->ForgetComponent(c.get());
      c->ResetForReuse();
    }
    for (auto& c : go->transform_.children_) Retire(c.get(), engine);
    for (auto& c : go->components_) c->Retire();
    go->Retire();
    go->spare_ = true;
    --g_live_objects;
  }

  // A kept copy made new again, in the order CloneStructure makes objects (so instance ids
  // follow the same sequence), recording originals to copies in `map`.
  static void Renew(const GameObject* src, GameObject* dst, CloneMap& map) {
    dst->Renew();
    dst->spare_ = false;
    ++g_live_objects;
    map.Add(src, dst);
    dst->AssignName(src->name());
    dst->tag_.assign(src->tag_);
    dst->layer_ = src->layer_;
    dst->activeSelf_ = true;  // as constructed; the template's flags follow once the fields are in
    dst->activeInHierarchy_ = false;
    dst->destroyPending_ = false;
    dst->tearingDown_ = false;
    dst->template_ = false;
    dst->scene_ = nullptr;
    const Transform* st = &src->transform_;
    Transform* dt = &dst->transform_;
    dt->SetLocalPosition(st->localPosition());
    dt->SetLocalRotation(st->localRotation());
    dt->SetLocalScale(st->localScale());
    for (size_t i = 0; i < src->components_.size(); ++i) {
      Component* c = dst->components_[i].get();
      c->Renew();
      c->enabled_ = src->components_[i]->enabled_;
      c->awoken_ = c->started_ = c->live_ = c->destroying_ = false;
      c->listState_ = 0;
      c->updateSlot_ = c->lateSlot_ = c->pendingSlot_ = c->startSlot_ = -1;
      map.Add(src->components_[i].get(), c);
    }
    for (size_t i = 0; i < src->transform_.children_.size(); ++i)
      Renew(src->transform_.children_[i].get(), dst->transform_.children_[i].get(), map);
  }

  static bool Keep(std::unique_ptr<GameObject>& tree) {
    if (!Engine::Exists()) return false;
    Engine& engine = Engine::Get();
    GameObject* root = tree.get();
    const GameObject* original = root->copyOf_.get();
    if (!engine.recyclingOpen() || !original || root->copyRoot_ != root) return false;
    if (!SameShape(original, root, root)) return false;
    auto& shelves = engine.spareShelves();
    Engine::SpareShelf* shelf = nullptr;
    for (size_t i = 0; i < shelves.size();) {
      if (!shelves[i].source) {  // its template is gone
        shelves.erase(shelves.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (shelves[i].source.get() == original) shelf = &shelves[i];
      ++i;
    }
    if (!shelf) {
      shelves.push_back(Engine::SpareShelf{root->copyOf_, nullptr, 0});
      shelf = &shelves.back();
    }
    if (shelf->count >= Engine::kSparesPerTemplate) return false;
    HierarchyAccess::parent(&root->transform_) = nullptr;
    Retire(root, &engine);
    root->nextSpare_ = std::move(shelf->first);
    shelf->first = std::move(tree);
    ++shelf->count;
    return true;
  }

  static size_t Prepare(const GameObject* original, size_t count) {
    if (!Engine::Exists() || !original || !original->isTemplate()) return 0;
    Engine& engine = Engine::Get();
    count = std::min(count, Engine::kSparesPerTemplate);
    size_t held = engine.SpareCount(original);
    while (held < count && engine.recyclingOpen()) {
      std::unique_ptr<GameObject> copy = CloneDetached(original);
      copy->AssignName(original->name(), "(Clone)");  // so the name's storage fits its reuse
      MarkCopy(copy.get(), original);
      if (!Keep(copy)) break;  // a class that cannot be recycled: the copy is freed here
      ++held;
    }
    return held;
  }

  // A kept copy of `original` made new, or null when none fits.
  static std::unique_ptr<GameObject> Take(const GameObject* original, CloneMap& map) {
    if (!Engine::Exists()) return nullptr;
    for (auto& shelf : Engine::Get().spareShelves()) {
      if (!shelf.source || shelf.source.get() != original) continue;
      while (shelf.first) {
        std::unique_ptr<GameObject> tree = std::move(shelf.first);
        shelf.first = std::move(tree->nextSpare_);
        --shelf.count;
        // The template may have changed shape since this copy was kept.
        if (!SameShape(original, tree.get(), tree.get())) continue;
        Renew(original, tree.get(), map);
        return tree;
      }
      return nullptr;
    }
    return nullptr;
  }
};

namespace detail {
bool KeepForReuse(std::unique_ptr<GameObject>& tree) { return RecycleAccess::Keep(tree); }
}  // namespace detail

size_t KeepSpareCopies(const GameObject* templ, size_t count) { return RecycleAccess::Prepare(templ, count); }

// A copy for Instantiate: a kept one made new, else a new one marked for recycling when it
// copies a template.
static std::unique_ptr<GameObject> CopyForInstantiate(const GameObject* original) {
  if (original->isTemplate()) {
    ScratchCloneMap scratch;
    CloneMap& map = scratch.get();
    if (auto copy = RecycleAccess::Take(original, map)) {
      CopyFields(original, copy.get(), map);
      SetActiveSelfQuiet(original, copy.get());
      return copy;
    }
  }
  auto copy = CloneDetached(original);
  if (original->isTemplate()) RecycleAccess::MarkCopy(copy.get(), original);
  return copy;
}

void AttachDetachedChild(GameObject* parent, std::unique_ptr<GameObject> child) {
  GameObject* raw = child.get();
  raw->transform_.parent_ = parent->transform();
  parent->transform()->children_.push_back(std::move(child));
  raw->transform_.MarkDirty();
  raw->RefreshActiveInHierarchy();
}

// The copy of `original`, named as a clone, still detached (no callbacks yet).
static std::unique_ptr<GameObject> CloneForInstantiate(const GameObject* original) {
  auto copy = CopyForInstantiate(original);
  copy->AssignName(original->name(), "(Clone)");
  return copy;
}

// Hands the detached copy to its parent (or the active scene), which wakes it if active.
static GameObject* Place(std::unique_ptr<GameObject> copy, Transform* parent) {
  GameObject* raw = copy.get();
  if (parent)
    AttachDetachedChild(parent->gameObject(), std::move(copy));
  else
    Engine::Get().scenes().active().AddRoot(std::move(copy));
  return raw;
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  if (!original) {
    Log("Instantiate: the object to copy is empty");
    return nullptr;
  }
  return Place(CloneForInstantiate(original), parent);
}

GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation, Transform* parent) {
  if (!original) {
    Log("Instantiate: the object to copy is empty");
    return nullptr;
  }
  auto copy = CloneForInstantiate(original);
  // Placed before activation so Awake and OnEnable see the final pose: world values under a
  // parent, computed from the parent's current world transform.
  Transform* t = copy->transform();
  if (parent) {
    Mat4 toLocal = parent->worldToLocalMatrix();
    t->SetLocalPosition(Vec3(toLocal * Vec4(position, 1.0f)));
    t->SetLocalRotation(glm::inverse(parent->rotation()) * rotation);
  } else {
    t->SetLocalPosition(position);
    t->SetLocalRotation(rotation);
  }
  return Place(std::move(copy), parent);
}

static void SetActiveSelfQuiet(const GameObject* src, GameObject* dst) {
  // Both trees are detached here, so flipping the flags runs no callbacks.
  dst->SetActive(src->activeSelf());
  const Transform* st = src->transform();
  const Transform* dt = dst->transform();
  for (int i = 0, j = 0; i < st->childCount() && j < dt->childCount(); ++i) {
    GameObject* s = st->GetChild(i)->gameObject();
    SetActiveSelfQuiet(s, dt->GetChild(j++)->gameObject());
  }
}

}  // namespace vx
