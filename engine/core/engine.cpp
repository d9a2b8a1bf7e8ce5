// The engine context and the one frame loop.
//
// Sections: construction | the frame | update lists | delayed calls | tasks | destruction |
// application events.
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/memory.h"

namespace vx {

Engine::Engine(const EngineConfig& cfg)
    : cfg_(cfg), random_(cfg.seed), screenW_(cfg.screenWidth), screenH_(cfg.screenHeight) {
  VX_ASSERT(!current_, "only one Engine may exist at a time; destroy the old one first");
  current_ = this;
  scenes_ = std::make_unique<SceneManager>();
  start_ = std::chrono::steady_clock::now();
  nextMemoryReturn_ = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(std::max(cfg_.memoryReturnSeconds, 0.0)));
  updateList_.reserve(4096);
  pendingUpdate_.reserve(1024);
  invokes_.reserve(256);
  invokesDeferred_.reserve(64);
  lateList_.reserve(4096);
  startList_.reserve(1024);
  tasks_.reserve(256);
  destroys_.reserve(256);
  destroysScratch_.reserve(256);
  activation_.reserve(1024);
  teardown_.reserve(256);
  shelves_.reserve(16);
  smoothDeltaTime_ = static_cast<float>(cfg.fixedStep);
}

namespace {
std::vector<void (*)()>& ShutdownHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}
}  // namespace

Engine::~Engine() {
  NotifyQuit();
  recyclingOpen_ = false;
  // Scenes go first so components can still reach the engine in OnDisable/OnDestroy.
  for (auto& t : tasks_) {
    if (t.handle) t.handle.destroy();
    detail::ReleaseLife(t.ownerLife);
  }
  tasks_.clear();
  invokes_.clear();
  destroys_.clear();
  scenes_->ForEachScene([this](Scene& s) {
    while (!s.roots_.empty()) DestroyNow(s.roots_.back().get());
  });
  scenes_.reset();
  FreeSpares();
  for (auto hook : ShutdownHooks()) hook();
  modules_.clear();
  current_ = nullptr;
}

void Engine::AddShutdownHook(void (*hook)()) {
  auto& hooks = ShutdownHooks();
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void Engine::AddModule(std::unique_ptr<EngineModule> m) {
  VX_ASSERT(m, "AddModule needs a module");
  const ModuleSlot slot = m->slot();
  auto at = std::upper_bound(modules_.begin(), modules_.end(), slot,
                             [](ModuleSlot s, const std::unique_ptr<EngineModule>& e) { return s < e->slot(); });
  modules_.insert(at, std::move(m));
}

double Engine::realtimeSinceStartup() const {
  if (cfg_.headless) return unscaledTime_;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

RuntimePlatform Engine::platform() const {
  return cfg_.profile == DeviceProfile::Phone ? RuntimePlatform::Android : RuntimePlatform::LinuxPlayer;
}

// ---------------------------------------------------------------------------------------------
// The frame. This function is the only place that knows the order.
void Engine::RunFrame() {
  ++frameCount_;
  // 1. poll input, advance time, then handle the input (at this frame's time)
  for (auto& m : modules_) m->BeginFrame();
  AdvanceClock();
  for (auto& m : modules_) m->HandleInput();
  // 2. physics step: sync moved transforms, step, report trigger and contact enters
  for (auto& m : modules_) m->PhysicsStep(deltaTime_);
  // 3. Start for components that have not started, then Update
  RunStartsAndUpdates();
  // 4. delayed calls and tasks that are due, tasks waiting for the next frame
  RunDelayedCalls();
  RunTasks(WaitKind::Seconds);
  // 5. LateUpdate
  RunLateUpdates();
  // 6. render cameras, UI, overlay
  for (auto& m : modules_) m->Render();
  // 7. tasks waiting for the end of the frame
  RunTasks(WaitKind::EndOfFrame);
  for (auto& m : modules_) m->EndFrame();
  // 8. destroy what was destroyed during the frame; a requested scene load
  ProcessDestroys();
  scenes_->ProcessPendingLoad();
  CompactUpdateList();
  CompactTasks();
  ReturnFreedMemory();
}

void Engine::ReturnFreedMemory() {
  // Loads and a scene's first frames free much (what was read, the scene before, the driver's
  // work on what is drawn for the first time), and the driver's per-frame blocks wander over
  // the free space, touching its pages again; the allocator keeps all of it. Once in a while
  // (by the wall clock, so the fast headless frames pay next to nothing) it goes back.
  if (cfg_.memoryReturnSeconds < 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextMemoryReturn_) return;
  nextMemoryReturn_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(cfg_.memoryReturnSeconds));
  memory::ReturnFreePages();
}

void Engine::RunFrames(int n) {
  for (int i = 0; i < n && !quitRequested_; ++i) RunFrame();
}

void Engine::RunFor(float gameSeconds) {
  double end = time_ + gameSeconds - 1e-9;
  while (time_ < end && !quitRequested_) RunFrame();
}

void Engine::AdvanceClock() {
  double real = cfg_.headless ? cfg_.fixedStep : realFrame_;
  if (real < 0) real = 0;
  double unscaled = std::min<double>(real, maxDelta_);
  double scaled = unscaled * timeScale_;
  unscaledDeltaTime_ = static_cast<float>(unscaled);
  deltaTime_ = static_cast<float>(scaled);
  // Smoothed frame time follows the scaled frame time (so it too nearly stops when paused).
  smoothDeltaTime_ = smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * 0.2f;
  time_ += scaled;
  unscaledTime_ += unscaled;
}

// ---------------------------------------------------------------------------------------------
// Activation. A change of activity first marks the whole affected subtree (no callbacks), then
// runs Awake/OnEnable or OnDisable object by object, parents first. Each object's callbacks run
// only if it still has the state it was marked with, and each component's live flag makes a
// repeated visit harmless: handlers may activate, deactivate, re-parent, add or destroy objects
// while this runs and no callback is skipped or doubled.

void Engine::QueueActivation(GameObject* go, bool active) {
  Object::Life* l = go->life();
  if (!l) return;
  ++l->refs;
  activation_.push_back(ActivationItem{l, active});
}

void Engine::RunActivations(size_t from) {
  // Nested cascades push above `from` and trim back to their own start before returning,
  // so indices below the current size stay ours.
  for (size_t i = from; i < activation_.size(); ++i) {
    ActivationItem item = activation_[i];
    auto* go = static_cast<GameObject*>(item.life->object);
    if (go && go->activeInHierarchy_ == item.active) go->RunActivationCallbacks(item.active);
  }
  for (size_t i = from; i < activation_.size(); ++i) detail::ReleaseLife(activation_[i].life);
  activation_.resize(from, ActivationItem{nullptr, false});
}

void Engine::BeginActivationBatch() {
  if (batchDepth_++ == 0) batchStart_ = activation_.size();
}

void Engine::EndActivationBatch() {
  VX_ASSERT(batchDepth_ > 0, "EndActivationBatch without BeginActivationBatch; pair every End with a Begin");
  if (--batchDepth_ == 0) RunActivations(batchStart_);
}

// ---------------------------------------------------------------------------------------------
// Update lists. Components that become live during a walk wait in pendingUpdate_ and join at
// the next Start phase; destroyed ones leave a null slot, compacted at the end of the frame.
// Nothing is ever inserted into a list while it is walked.

void Engine::OnComponentLive(Component* c) {
  if (c->listState_ != 0) return;
  const ClassInfo& info = c->classInfo();
  if (!info.hasStart && !info.hasUpdate && !info.hasLateUpdate) return;
  c->listState_ = 1;
  c->pendingSlot_ = static_cast<int>(pendingUpdate_.size());
  pendingUpdate_.push_back(c);
}

// Every list slot is known to its component, so leaving costs the same however long the lists
// are (destroying a big copy used to scan the waiting list once per component).
void Engine::ForgetComponent(Component* c) {
  if (c->listState_ == 1) {
    if (c->pendingSlot_ >= 0) {
      pendingUpdate_[static_cast<size_t>(c->pendingSlot_)] = nullptr;
      ++pendingNulls_;
    }
    // Copies made and destroyed with no frame in between (a loading loop, a benchmark) would
    // otherwise grow the waiting list without end: compact once it is mostly holes.
    if (pendingNulls_ > 256 && pendingNulls_ * 2 > pendingUpdate_.size()) {
      size_t w = 0;
      for (Component* p : pendingUpdate_)
        if (p) {
          p->pendingSlot_ = static_cast<int>(w);
          pendingUpdate_[w++] = p;
        }
      pendingUpdate_.resize(w);
      pendingNulls_ = 0;
    }
  } else if (c->listState_ == 2) {
    if (c->updateSlot_ >= 0) {
      updateList_[static_cast<size_t>(c->updateSlot_)] = nullptr;
      ++updateListNulls_;
    }
    if (c->lateSlot_ >= 0) {
      lateList_[static_cast<size_t>(c->lateSlot_)] = nullptr;
      ++updateListNulls_;
    }
    if (c->startSlot_ >= 0) startList_[static_cast<size_t>(c->startSlot_)] = nullptr;
  }
  c->listState_ = 0;
  c->updateSlot_ = c->lateSlot_ = c->pendingSlot_ = c->startSlot_ = -1;
}

void Engine::RunStartsAndUpdates() {
  if (!pendingUpdate_.empty()) {
    for (Component* c : pendingUpdate_) {
      if (!c) continue;
      c->listState_ = 2;
      c->pendingSlot_ = -1;
      const ClassInfo& info = c->classInfo();
      if (info.hasUpdate) {
        c->updateSlot_ = static_cast<int>(updateList_.size());
        updateList_.push_back(c);
      }
      if (info.hasLateUpdate) {
        c->lateSlot_ = static_cast<int>(lateList_.size());
        lateList_.push_back(c);
      }
      if (!c->started_) {
        c->startSlot_ = static_cast<int>(startList_.size());
        startList_.push_back(c);
      }
    }
    pendingUpdate_.clear();
    pendingNulls_ = 0;
  }
  if (!startList_.empty()) {
    size_t n = startList_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = startList_[i];
      if (c && c->live_ && !c->started_) {
        c->started_ = true;
        c->Start();
      }
    }
    // Keep only those not live yet (disabled before their first frame): they start later.
    size_t w = 0;
    for (size_t r = 0; r < startList_.size(); ++r) {
      Component* c = startList_[r];
      if (!c) continue;
      if (c->started_) {
        c->startSlot_ = -1;
        continue;
      }
      c->startSlot_ = static_cast<int>(w);
      startList_[w++] = c;
    }
    startList_.resize(w);
  }
  size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i];
    if (c && c->live_ && c->started_) c->Update();
  }
}

void Engine::RunLateUpdates() {
  size_t n = lateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = lateList_[i];
    if (c && c->live_ && c->started_) c->LateUpdate();
  }
}

void Engine::CompactUpdateList() {
  if (updateListNulls_ == 0) return;
  size_t w = 0;
  for (size_t r = 0; r < updateList_.size(); ++r) {
    Component* c = updateList_[r];
    if (!c) continue;
    c->updateSlot_ = static_cast<int>(w);
    updateList_[w++] = c;
  }
  updateList_.resize(w);
  w = 0;
  for (size_t r = 0; r < lateList_.size(); ++r) {
    Component* c = lateList_[r];
    if (!c) continue;
    c->lateSlot_ = static_cast<int>(w);
    lateList_[w++] = c;
  }
  lateList_.resize(w);
  updateListNulls_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls: data (due time, target, method, interval), run in phase 4 in due order, ties
// in the order they were scheduled.

namespace {
struct DueLater {
  template <class D>
  bool operator()(const D& a, const D& b) const {
    return a.due > b.due || (a.due == b.due && a.seq > b.seq);
  }
};
}  // namespace

void Engine::PushInvoke(DelayedCall d) {
  invokes_.push_back(std::move(d));
  std::push_heap(invokes_.begin(), invokes_.end(), DueLater{});
}

void Engine::ScheduleInvoke(Component* c, std::string_view method, double delay, double rate, bool repeating) {
  const MethodInfo* m = c->classInfo().FindMethod(method);
  if (!m) {
    Logf("Invoke: '%.*s' is not a callable method of %s", static_cast<int>(method.size()), method.data(),
         c->classInfo().name.c_str());
    return;
  }
  if (delay < 0) delay = 0;
  PushInvoke(DelayedCall{Ref<Component>(c), m, time_ + delay, rate, repeating, false, invokeSeq_++});
}

void Engine::CancelInvokes(Component* c, std::string_view method, bool all) {
  for (auto& d : invokes_)
    if (!d.cancelled && d.target.get() == c && (all || d.method->name == method)) {
      d.cancelled = true;
      ++invokesCancelled_;
    }
  for (auto& d : invokesDeferred_)
    if (!d.cancelled && d.target.get() == c && (all || d.method->name == method)) d.cancelled = true;
}

bool Engine::HasInvokes(const Component* c, std::string_view method, bool all) const {
  for (const auto* v : {&invokes_, &invokesDeferred_})
    for (auto& d : *v)
      if (!d.cancelled && d.target.get() == c && (all || d.method->name == method)) return true;
  return false;
}

void Engine::RunDelayedCalls() {
  if (invokes_.empty()) return;
  if (invokesCancelled_ > 64 && invokesCancelled_ * 2 > invokes_.size()) {
    // Mostly cancelled entries far in the future: drop them now rather than when they surface.
    std::erase_if(invokes_, [](const DelayedCall& d) { return d.cancelled || !d.target; });
    std::make_heap(invokes_.begin(), invokes_.end(), DueLater{});
    invokesCancelled_ = 0;
  }
  const uint64_t seqLimit = invokeSeq_;  // calls scheduled while running wait for a later frame
  const double now = time_ + 1e-9;
  while (!invokes_.empty() && invokes_.front().due <= now) {
    std::pop_heap(invokes_.begin(), invokes_.end(), DueLater{});
    DelayedCall d = std::move(invokes_.back());
    invokes_.pop_back();
    if (d.cancelled) {
      --invokesCancelled_;
      continue;
    }
    Component* target = d.target.get();
    if (!target || target->destroying_) continue;
    if (d.seq >= seqLimit) {
      invokesDeferred_.push_back(std::move(d));
      continue;
    }
    if (d.repeating) {
      // The next run is queued before this one runs, so the method can cancel it.
      DelayedCall next = d;
      next.due += next.rate;
      next.seq = invokeSeq_++;
      PushInvoke(std::move(next));
    }
    d.method->call(*target);  // `d` keeps the target's life record for the call
  }
  for (auto& d : invokesDeferred_)
    if (!d.cancelled) PushInvoke(std::move(d));
  invokesDeferred_.clear();
}

// ---------------------------------------------------------------------------------------------
// Tasks.

Task& Task::operator=(Task&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Task::~Task() {
  if (h_) h_.destroy();
}

TaskHandle Engine::StartTask(Component* owner, Task task) {
  if (!task.valid()) return {};
  auto state = std::make_shared<TaskState>();
  Task::Handle h = task.Release();
  h.promise().state = state;
  if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
    // A task belongs to an active object; on an inactive one it would never be ended by the
    // deactivation that already happened.
    Logf("StartCoroutine: object '%s' is inactive; the task does not run",
         owner->gameObject() ? owner->gameObject()->name().c_str() : "");
    h.destroy();
    state->done = true;
    return TaskHandle(state);
  }
  tasks_.push_back(TaskEntry{h, owner, nullptr, state, false});
  tasks_.back().ownerLife = owner->life();
  ++owner->life()->refs;
  ResumeTask(tasks_.size() - 1);
  return TaskHandle(state);
}

Engine::TaskEntry* Engine::FindTask(Task::Handle h) {
  for (auto& t : tasks_)
    if (t.handle == h) return &t;
  return nullptr;
}

void Engine::TaskWaitSeconds(Task::Handle h, float s) {
  auto& p = h.promise();
  p.wait = WaitKind::Seconds;
  p.until = time_ + s;
}
void Engine::TaskWaitNextFrame(Task::Handle h) {
  auto& p = h.promise();
  p.wait = WaitKind::NextFrame;
  p.frame = frameCount_;
}
void Engine::TaskWaitEndOfFrame(Task::Handle h) {
  auto& p = h.promise();
  p.wait = WaitKind::EndOfFrame;
  p.frame = frameCount_;
}
void Engine::TaskWaitPoll(Task::Handle h, Pollable* poll) {
  auto& p = h.promise();
  p.wait = WaitKind::Poll;
  p.poll = poll;
}

void WaitForSeconds::await_suspend(Task::Handle h) const noexcept { Engine::Get().TaskWaitSeconds(h, seconds); }
void NextFrame::await_suspend(Task::Handle h) const noexcept { Engine::Get().TaskWaitNextFrame(h); }
void EndOfFrame::await_suspend(Task::Handle h) const noexcept { Engine::Get().TaskWaitEndOfFrame(h); }
void PollAwaiter::await_suspend(Task::Handle h) const noexcept { Engine::Get().TaskWaitPoll(h, &p); }

// Resumes one task; true when it has finished (and was released).
bool Engine::ResumeTask(size_t index) {
  TaskEntry* t = &tasks_[index];
  Task::Handle h = t->handle;
  h.promise().wait = WaitKind::None;
  t->running = true;
  h.resume();
  t = &tasks_[index];  // the body may have started other tasks
  t->running = false;
  if (h.done() || t->state->stopRequested) {
    h.destroy();
    t->handle = {};
    t->state->done = true;
    tasksDirty_ = true;
    return true;
  }
  return false;
}

void Engine::RunTasks(WaitKind phase) {
  size_t n = tasks_.size();  // tasks started during this walk wait for their own waits
  for (size_t i = 0; i < n; ++i) {
    TaskEntry& t = tasks_[i];
    if (!t.handle) continue;
    if (!t.ownerLife->object || t.state->stopRequested) {
      t.handle.destroy();
      t.handle = {};
      t.state->done = true;
      tasksDirty_ = true;
      continue;
    }
    auto& p = t.handle.promise();
    bool due = false;
    if (phase == WaitKind::EndOfFrame) {
      due = p.wait == WaitKind::EndOfFrame;
    } else {
      switch (p.wait) {
        case WaitKind::Seconds: due = time_ + 1e-9 >= p.until; break;
        case WaitKind::NextFrame: due = p.frame < frameCount_; break;
        case WaitKind::Poll: due = p.poll->Ready(); break;
        case WaitKind::None: due = true; break;
        case WaitKind::EndOfFrame: break;
      }
    }
    if (due) ResumeTask(i);
  }
}

void Engine::StopTask(const TaskHandle& h) {
  if (!h.state() || h.state()->done) return;
  h.state()->stopRequested = true;
  for (auto& t : tasks_)
    if (t.state == h.state() && t.handle && !t.running) {
      t.handle.destroy();
      t.handle = {};
      t.state->done = true;
      tasksDirty_ = true;
    }
}

void Engine::StopTasksOf(const Component* owner) {
  for (auto& t : tasks_) {
    if (t.owner != owner || !t.handle || t.ownerLife->object != owner) continue;
    t.state->stopRequested = true;
    if (!t.running) {
      t.handle.destroy();
      t.handle = {};
      t.state->done = true;
      tasksDirty_ = true;
    }
  }
}

void Engine::OnObjectDeactivated(GameObject* go) {
  if (tasks_.empty()) return;
  for (auto& c : go->components()) StopTasksOf(c.get());
}

void Engine::CompactTasks() {
  if (!tasksDirty_) return;
  size_t w = 0;
  for (size_t r = 0; r < tasks_.size(); ++r) {
    if (!tasks_[r].handle) {
      detail::ReleaseLife(tasks_[r].ownerLife);
      continue;
    }
    if (w != r) tasks_[w] = std::move(tasks_[r]);
    ++w;
  }
  tasks_.resize(w, TaskEntry{});
  tasksDirty_ = false;
}

// ---------------------------------------------------------------------------------------------
// Destruction: queued during the frame, carried out in phase 8.

void Engine::QueueDestroy(GameObject* go, float delay) {
  if (go->destroyPending_) return;
  if (delay <= 0) go->destroyPending_ = true;
  destroys_.push_back(PendingDestroy{Ref<GameObject>(go), Ref<Component>(), time_ + delay});
}

void Engine::QueueDestroy(Component* c, float delay) {
  destroys_.push_back(PendingDestroy{Ref<GameObject>(), Ref<Component>(c), time_ + delay});
}

void Engine::ProcessDestroys() {
  // Handlers may queue more destruction while this runs; keep going until none is due.
  for (int rounds = 0; rounds < 64 && !destroys_.empty(); ++rounds) {
    destroysScratch_.clear();
    std::swap(destroysScratch_, destroys_);
    bool any = false;
    for (auto& d : destroysScratch_) {
      if (d.due > time_ + 1e-9) {
        destroys_.push_back(std::move(d));
        continue;
      }
      any = true;
      if (GameObject* go = d.object.get())
        DestroyNow(go);
      else if (Component* c = d.component.get())
        DestroyComponentNow(c);
    }
    destroysScratch_.clear();
    if (!any) break;
  }
}

static void CollectSubtree(GameObject* go, std::vector<Object::Life*>& out) {
  Object::Life* l = go->life();
  ++l->refs;
  out.push_back(l);
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) CollectSubtree(t->GetChild(i)->gameObject(), out);
}

void Engine::DestroyTree(GameObject* go) {
  // OnDestroy, parents before children, for components that woke up. The subtree is listed
  // first: a handler may move or destroy objects while this runs.
  size_t from = teardown_.size();
  CollectSubtree(go, teardown_);
  for (size_t i = from; i < teardown_.size(); ++i) {
    auto* g = static_cast<GameObject*>(teardown_[i]->object);
    if (!g || (g != go && !g->transform()->IsChildOf(go->transform()))) continue;
    for (size_t k = 0; k < g->components_.size(); ++k) {
      Component* c = g->components_[k].get();
      if (c->destroying_) continue;
      c->destroying_ = true;
      if (c->awoken_) c->OnDestroy();
    }
  }
  for (size_t i = from; i < teardown_.size(); ++i) detail::ReleaseLife(teardown_[i]);
  teardown_.resize(from);
}

void Engine::DestroyNow(GameObject* go) {
  if (!go || !go->alive() || go->tearingDown_) return;
  go->tearingDown_ = true;
  go->destroyPending_ = true;
  // OnDisable through the subtree: a destroyed object is no longer active in the hierarchy.
  go->RefreshActiveInHierarchy();
  DestroyTree(go);
  // Detach from the owner and free; destructors empty every reference to the tree.
  std::unique_ptr<GameObject> owned;
  if (Transform* p = go->transform_.parent_) {
    auto& v = p->children_;
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == go) {
        owned = std::move(*it);
        v.erase(it);
        break;
      }
  } else if (Scene* s = go->scene_) {
    owned = s->DetachRoot(go);
  }
  if (owned) {
    for (auto& c : owned->components_) StopTasksOf(c.get());
    if (!detail::KeepForReuse(owned)) owned.reset();
  }
}

void Engine::FreeSpares() {
  // One shelf at a time, taken off first: a component's destructor may reach the engine. The
  // list keeps its storage for the next scene.
  while (!shelves_.empty()) {
    SpareShelf gone = std::move(shelves_.back());
    shelves_.pop_back();
  }
}

size_t Engine::SpareCount(const GameObject* source) const {
  size_t n = 0;
  for (auto& s : shelves_)
    if (!source || s.source.get() == source) n += s.count;
  return n;
}

void Engine::DestroyComponentNow(Component* c) {
  if (!c || !c->alive()) return;
  GameObject* go = c->gameObject_;
  c->destroying_ = true;
  if (c->live_) {
    c->SetLive(false);
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  StopTasksOf(c);
  auto& v = go->components_;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->get() == c) {
      v.erase(it);
      break;
    }
}

// ---------------------------------------------------------------------------------------------
// Application events.

void Engine::NotifyQuit() {
  if (quitNotified_) return;
  quitNotified_ = true;
  std::vector<Ref<Component>> live;
  ForEachRoot([&](GameObject* r) {
    std::vector<Component*> cs;
    r->GetComponentsInChildren(cs, false);
    for (Component* c : cs)
      if (c->live_) live.emplace_back(c);
  });
  for (auto& r : live)
    if (Component* c = r.get()) c->OnApplicationQuit();
}

void Engine::SetApplicationPaused(bool paused) {
  if (appPaused_ == paused) return;
  appPaused_ = paused;
  for (auto& m : modules_) m->OnApplicationPause(paused);
  std::vector<Component*> live;
  ForEachRoot([&](GameObject* r) {
    std::vector<Component*> cs;
    r->GetComponentsInChildren(cs, false);
    for (Component* c : cs)
      if (c->live_) live.push_back(c);
  });
  std::vector<Ref<Component>> refs(live.begin(), live.end());
  for (auto& r : refs)
    if (Component* c = r.get()) c->OnApplicationPause(paused);
}

}  // namespace vx
