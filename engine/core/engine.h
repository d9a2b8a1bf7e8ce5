// The engine context: one per process (tests make a fresh one per case), owning the scenes,
// the clock, delayed calls, tasks and the device modules, and running the one frame loop.
//
//   vx::EngineConfig cfg; cfg.headless = true; cfg.seed = 7;
//   vx::Engine engine(cfg);                 // becomes Engine::Get() until destroyed
//   engine.scenes().LoadNow("Test");        // or build objects by hand
//   engine.RunFrames(600);                  // ten seconds at the fixed 1/60 step
//
// Device facilities (physics, input, rendering, audio) plug in as EngineModules; the frame
// order lives only in Engine::RunFrame, and the order of modules within a phase in their
// ModuleSlot.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/check.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"

namespace vx {

enum class DeviceProfile { Desktop, Phone };
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

struct EngineConfig {
  bool headless = true;
  // Headless runs step time by exactly this much each frame (double, so that 60 steps make
  // one second of real time to the last digit).
  double fixedStep = 1.0 / 60.0;
  uint64_t seed = 1;
  DeviceProfile profile = DeviceProfile::Desktop;
  std::string dataDir;  // empty: the engine's default user data folder
  int screenWidth = 1280, screenHeight = 720;
  // Wall seconds between the times the allocator's free pages go back to the system (at a
  // frame's end; the first that long after start); 0: every frame, below 0: never.
  double memoryReturnSeconds = 1.0;
  // Whether any frame of the run can be drawn. A run that never draws one (`volarix
  // --headless`) turns it off, and work whose only effect is the picture (particles that end
  // nothing, spinning props, billboards, scrolling textures) is skipped. Tests keep it on, so
  // they can look at that work without a window.
  bool drawsFrames = true;
};

// Where a module stands among the others. Every module hook (BeginFrame, PhysicsStep, Render,
// EndFrame, OnApplicationPause) and the shutdown go through the modules in slot order, and
// through the modules of one slot in the order they were added; the order of AddModule calls
// does not matter otherwise.
enum class ModuleSlot : uint8_t {
  Window,   // pumps the platform's events first (they fill the input queue); draws; presents first
  Input,    // applies the frame's device events or script before anything reads input
  UI,       // hands the frame's pointer to the widgets, after input has it
  Physics,  // the physics step
  Store,    // commits the save store on going to the background and at shutdown
  Audio,    // source upkeep at the end of the frame, after the window has presented
};

// A device facility that takes part in the frame. All hooks are optional; the slot is not.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual ModuleSlot slot() const = 0;
  virtual void BeginFrame() {}           // phase 1: poll devices
  // Phase 1, after the clock has advanced: act on what was polled (the UI's clicks and keys),
  // so that a delay started by the input counts from the frame that handles it.
  virtual void HandleInput() {}
  virtual void PhysicsStep(float dt) {}  // phase 2
  virtual void Render() {}               // phase 6
  virtual void EndFrame() {}             // after end-of-frame tasks: present, audio upkeep
  virtual void OnApplicationPause(bool paused) {}
};

namespace SleepTimeout {
constexpr int NeverSleep = -1;
constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Engine {
 public:
  explicit Engine(const EngineConfig& cfg = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The live engine; asserts when none exists.
  static Engine& Get() {
    VX_ASSERT(current_, "no Engine exists; construct a vx::Engine first");
    return *current_;
  }
  static bool Exists() { return current_ != nullptr; }
  // True when the live engine never draws a frame (EngineConfig::drawsFrames off): a component
  // whose work only changes the picture returns at once.
  static bool SkipsDrawingOnlyWork() { return current_ && !current_->cfg_.drawsFrames; }

  const EngineConfig& config() const { return cfg_; }

  // --- the frame
  void RunFrame();
  void RunFrames(int n);
  // Runs frames until `seconds` of game time have passed.
  void RunFor(float gameSeconds);
  // Real frames: the caller (the app) gives the measured real duration of the last frame.
  void SetRealFrameTime(double seconds) { realFrame_ = seconds; }

  // --- shutdown hooks
  // Process-wide stores of layers above core (the resource store) register a function here;
  // every engine runs them when it shuts down, after the scenes are gone.
  static void AddShutdownHook(void (*hook)());

  // --- modules
  // Takes the module into its slot: after every module of the same or an earlier slot.
  void AddModule(std::unique_ptr<EngineModule> m);
  template <class T>
  T* GetModule() const {
    for (auto& m : modules_)
      if (T* t = dynamic_cast<T*>(m.get())) return t;
    return nullptr;
  }
  // Calls fn(T&) for every module that is a T, in the order they were added.
  template <class T, class F>
  void ForEachModule(F&& fn) const {
    for (auto& m : modules_)
      if (T* t = dynamic_cast<T*>(m.get())) fn(*t);
  }

  // --- scenes
  SceneManager& scenes() { return *scenes_; }
  // Every root of every loaded scene, in order (active scene first). Takes any callable, so
  // a per-frame lookup never builds a std::function.
  template <class F>
  void ForEachRoot(F&& fn) {
    scenes_->ForEachScene([&](Scene& s) {
      for (size_t i = 0; i < s.roots().size(); ++i) fn(s.roots()[i].get());
    });
  }

  // --- activation batches
  // While a batch is open, activation only marks objects active; their Awake and OnEnable run
  // when the outermost batch closes. Scene loading uses this so that every object of the scene
  // exists, with its data, before the first Awake looks for it.
  void BeginActivationBatch();
  void EndActivationBatch();

  // --- clock (see Time for the game-facing view)
  // deltaTime: the real frame time (headless: the fixed step) capped at maximumDeltaTime, then
  // times timeScale. Game time (time) sums the scaled steps in double precision, so due times
  // stay exact over long runs and tiny time scales.
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float smoothDeltaTime() const { return smoothDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() const;
  uint64_t frameCount() const { return frameCount_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  float maximumDeltaTime() const { return maxDelta_; }
  void SetMaximumDeltaTime(float s) { maxDelta_ = s; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int f) { targetFrameRate_ = f; }
  int sleepTimeout() const { return sleepTimeout_; }
  void SetSleepTimeout(int t) { sleepTimeout_ = t; }

  // --- application
  DeviceProfile profile() const { return cfg_.profile; }
  RuntimePlatform platform() const;
  bool applicationPaused() const { return appPaused_; }
  // The app going to the background (true) or returning (false): OnApplicationPause to all.
  void SetApplicationPaused(bool paused);
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  float screenDpi() const { return dpi_; }
  void SetScreenSize(int w, int h, float dpi = 96.0f) {
    screenW_ = w;
    screenH_ = h;
    dpi_ = dpi;
  }
  Random& random() { return random_; }

  // --- internals used by GameObject, Component and the loader
  void OnComponentLive(Component* c);  // became live: join the update list
  void ForgetComponent(Component* c);  // leaving for good: drop from the update list
  void OnObjectDeactivated(GameObject* go);
  // Activation cascade bookkeeping (GameObject::RefreshActiveInHierarchy).
  void QueueActivation(GameObject* go, bool active);
  size_t ActivationMark() const { return activation_.size(); }
  void RunActivations(size_t from);
  bool inActivationBatch() const { return batchDepth_ > 0; }
  // OnApplicationQuit to every live component; the destructor calls it if the app did not.
  void NotifyQuit();
  void QueueDestroy(GameObject* go, float delay);
  void QueueDestroy(Component* c, float delay);
  void ScheduleInvoke(Component* c, std::string_view method, double delay, double rate, bool repeating);
  void CancelInvokes(Component* c, std::string_view method, bool all);
  bool HasInvokes(const Component* c, std::string_view method, bool all) const;
  TaskHandle StartTask(Component* owner, Task task);
  void StopTask(const TaskHandle& h);
  void StopTasksOf(const Component* owner);
  // Wait registration from the awaitables (task.h).
  void TaskWaitSeconds(Task::Handle h, float s);
  void TaskWaitNextFrame(Task::Handle h);
  void TaskWaitEndOfFrame(Task::Handle h);
  void TaskWaitPoll(Task::Handle h, Pollable* p);
  // Tears the object down now: callbacks, references emptied, memory freed.
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  // Number of objects currently alive (scenes and templates); for tests and leak checks.
  static size_t LiveObjectCount();

  // --- recycling of destroyed template copies (game_object.cpp has the rules)
  struct SpareShelf {
    Ref<GameObject> source;             // the template; the shelf goes when it does
    std::unique_ptr<GameObject> first;  // kept copies, chained through the roots (no list to grow)
    size_t count = 0;
  };
  static constexpr size_t kSparesPerTemplate = 32;
  std::vector<SpareShelf>& spareShelves() { return shelves_; }
  bool recyclingOpen() const { return recyclingOpen_; }
  // Returns the previous setting. Closed while a scene unloads and while the engine shuts down.
  bool SetRecyclingOpen(bool open) {
    bool was = recyclingOpen_;
    recyclingOpen_ = open;
    return was;
  }
  // Frees every kept copy (scene unload, shutdown).
  void FreeSpares();
  // Destroyed copies of `source` waiting for reuse (all templates when null); for tests.
  size_t SpareCount(const GameObject* source = nullptr) const;

 private:
  struct DelayedCall {
    Ref<Component> target;
    const MethodInfo* method;
    double due;
    double rate;
    bool repeating;
    bool cancelled;
    uint64_t seq;
  };
  struct TaskEntry {
    Task::Handle handle;
    Component* owner;
    Object::Life* ownerLife;  // owner alive check without a Ref's refcount churn
    std::shared_ptr<TaskState> state;
    bool running;
  };
  struct PendingDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double due;
  };
  // An object whose activity changed and whose callbacks are still to run. The life record is
  // retained, so an object destroyed meanwhile reads as gone.
  struct ActivationItem {
    Object::Life* life;
    bool active;
  };

  void AdvanceClock();
  void RunStartsAndUpdates();
  void RunLateUpdates();
  void RunDelayedCalls();
  void RunTasks(WaitKind phase);
  bool ResumeTask(size_t index);
  void CompactTasks();
  void ProcessDestroys();
  // At the end of a frame, once memoryReturnSeconds have passed since the last time: the
  // allocator's free pages go back to the system.
  void ReturnFreedMemory();
  void CompactUpdateList();
  void PushInvoke(DelayedCall d);
  void DestroyTree(GameObject* go);
  TaskEntry* FindTask(Task::Handle h);

  // The one engine context, owned by whoever constructed it (the app's main, or a test) and
  // set for its lifetime.
  inline static Engine* current_ = nullptr;

  EngineConfig cfg_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::unique_ptr<SceneManager> scenes_;
  Random random_;

  // Per-frame lists. A component joins at the first Start phase after it became live and
  // stays (skipped while not live) until it is destroyed, which leaves a null slot that the
  // end of the frame compacts. Only classes that override a callback are in its list.
  std::vector<Component*> updateList_;
  std::vector<Component*> lateList_;
  std::vector<Component*> startList_;      // joined but not yet started
  std::vector<Component*> pendingUpdate_;  // live, waiting to join
  size_t pendingNulls_ = 0;                // holes destroyed components left in pendingUpdate_
  size_t updateListNulls_ = 0;

  // Delayed calls: a min-heap on (due, seq). Cancelled entries stay until they surface or
  // outnumber the live ones.
  std::vector<DelayedCall> invokes_;
  std::vector<DelayedCall> invokesDeferred_;  // came due while running, scheduled meanwhile
  size_t invokesCancelled_ = 0;
  uint64_t invokeSeq_ = 0;
  std::vector<TaskEntry> tasks_;
  bool tasksDirty_ = false;
  std::vector<PendingDestroy> destroys_;
  std::vector<PendingDestroy> destroysScratch_;
  std::vector<ActivationItem> activation_;
  int batchDepth_ = 0;
  size_t batchStart_ = 0;
  std::vector<Object::Life*> teardown_;  // scratch for DestroyTree
  std::vector<SpareShelf> shelves_;
  bool recyclingOpen_ = true;
  bool quitNotified_ = false;

  float deltaTime_ = 0, unscaledDeltaTime_ = 0, smoothDeltaTime_ = 0;
  double time_ = 0, unscaledTime_ = 0;
  uint64_t frameCount_ = 0;
  std::chrono::steady_clock::time_point nextMemoryReturn_;
  float timeScale_ = 1.0f;
  float maxDelta_ = 1.0f / 3.0f;
  int targetFrameRate_ = -1;
  int sleepTimeout_ = SleepTimeout::SystemSetting;
  double realFrame_ = 1.0 / 60.0;
  std::chrono::steady_clock::time_point start_;
  bool appPaused_ = false;
  bool quitRequested_ = false;
  int screenW_, screenH_;
  float dpi_ = 96.0f;
};

// Holds an activation batch open for a scope.
class ActivationBatch {
 public:
  explicit ActivationBatch(Engine& e) : e_(e) { e_.BeginActivationBatch(); }
  ~ActivationBatch() { e_.EndActivationBatch(); }
  ActivationBatch(const ActivationBatch&) = delete;
  ActivationBatch& operator=(const ActivationBatch&) = delete;

 private:
  Engine& e_;
};

// Game-facing clock, as the game's components read it.
namespace Time {
inline float deltaTime() { return Engine::Get().deltaTime(); }
inline float unscaledDeltaTime() { return Engine::Get().unscaledDeltaTime(); }
inline float smoothDeltaTime() { return Engine::Get().smoothDeltaTime(); }
inline float time() { return static_cast<float>(Engine::Get().time()); }
inline float unscaledTime() { return static_cast<float>(Engine::Get().unscaledTime()); }
inline float realtimeSinceStartup() { return static_cast<float>(Engine::Get().realtimeSinceStartup()); }
inline uint64_t frameCount() { return Engine::Get().frameCount(); }
inline float timeScale() { return Engine::Get().timeScale(); }
inline void SetTimeScale(float s) { Engine::Get().SetTimeScale(s); }
}  // namespace Time

}  // namespace vx
