// Delegate: a list of handlers run in the order they were added. Adding the same handler twice
// runs it twice, so callers attach their listeners once. A handler added with an owner object
// is skipped, and dropped, once that object is destroyed: a component that listens passes
// itself and never has to unsubscribe.
//
//   vx::Delegate<int> scored;
//   scored.Add(this, [this](int points) { Show(points); });  // in the listener's Awake
//   scored(10);                                              // the announcer
#pragma once
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/object.h"

namespace vx {

template <class... A>
class Delegate {
 public:
  using Fn = std::function<void(A...)>;
  // Returns an id for Remove.
  int Add(Fn fn) {
    handlers_.push_back({next_, std::move(fn), Ref<Object>(), false});
    return next_++;
  }
  int Add(Object* owner, Fn fn) {
    handlers_.push_back({next_, std::move(fn), Ref<Object>(owner), owner != nullptr});
    return next_++;
  }
  void Remove(int id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->id == id) {
        handlers_.erase(it);
        return;
      }
  }
  void Clear() { handlers_.clear(); }
  // The handlers added and not removed (those of destroyed owners until the next call).
  size_t size() const { return handlers_.size(); }
  bool empty() const { return handlers_.empty(); }
  // Handlers may add or remove handlers; those changes apply from the next call. An owner
  // destroyed by an earlier handler of the same call is already skipped. A call walks a copy
  // of the list, on the stack for a few handlers (so announcing allocates nothing), and
  // touches the delegate afterwards only to drop handlers whose owner is gone.
  void operator()(A... a) const {
    const size_t n = handlers_.size();
    if (n == 0) return;
    constexpr size_t kOnStack = 4;
    Entry onStack[kOnStack];
    std::vector<Entry> onHeap;
    Entry* copy = onStack;
    if (n > kOnStack) {
      onHeap = handlers_;
      copy = onHeap.data();
    } else {
      std::copy(handlers_.begin(), handlers_.end(), onStack);
    }
    bool gone = false;
    for (size_t i = 0; i < n; ++i) {
      if (copy[i].owned && !copy[i].owner) {
        gone = true;
        continue;
      }
      copy[i].fn(a...);
    }
    if (gone)
      handlers_.erase(
          std::remove_if(handlers_.begin(), handlers_.end(), [](const Entry& e) { return e.owned && !e.owner; }),
          handlers_.end());
  }

 private:
  struct Entry {
    int id = 0;
    Fn fn;
    Ref<Object> owner;
    bool owned = false;
  };
  mutable std::vector<Entry> handlers_;
  int next_ = 1;
};

}  // namespace vx
