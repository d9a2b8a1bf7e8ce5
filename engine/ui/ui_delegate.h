// UIDelegate: a list of handlers run in the order they were added. Adding the same handler
// twice runs it twice, so callers attach their listeners once.
#pragma once
#include <functional>
#include <vector>

namespace vx {

template <class... A>
class UIDelegate {
 public:
  using Fn = std::function<void(A...)>;
  // Returns an id for Remove.
  int Add(Fn fn) {
    handlers_.push_back({next_, std::move(fn)});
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
  size_t size() const { return handlers_.size(); }
  bool empty() const { return handlers_.empty(); }
  // Handlers may add or remove handlers; those changes apply from the next call.
  void operator()(A... a) const {
    if (handlers_.empty()) return;
    auto copy = handlers_;
    for (auto& h : copy) h.fn(a...);
  }

 private:
  struct Entry {
    int id;
    Fn fn;
  };
  std::vector<Entry> handlers_;
  int next_ = 1;
};

}  // namespace vx
