// Object identity and the life records behind Ref.
#include "engine/core/object.h"

namespace vx {

namespace {
uint64_t g_next_id = 1;
}

namespace detail {
void ReleaseLife(Object::Life* life) {
  if (--life->refs == 0 && life->object == nullptr) delete life;
}
}  // namespace detail

// The object itself holds one count on its life record, dropped when it dies.
Object::Object() : life_(new Life{this, 1}), id_(g_next_id++) {}

Object::~Object() { Kill(); }

void Object::Renew() {
  if (life_->refs == 1) {
    life_->object = this;
  } else {
    // Someone still holds the old record (a Ref, a queued call): it stays dead for them.
    --life_->refs;
    life_ = new Life{this, 1};
  }
  id_ = g_next_id++;
}

uint64_t Object::CreatedCount() { return g_next_id - 1; }

void Object::Kill() {
  if (!life_) return;
  life_->object = nullptr;
  Life* l = life_;
  life_ = nullptr;
  detail::ReleaseLife(l);
}

}  // namespace vx
