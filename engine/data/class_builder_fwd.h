// The forward declaration a component header needs for its Describe(ClassBuilder<T>&); the
// .cpp that defines Describe includes engine/data/class_builder.h.
#pragma once

namespace vx {
template <class T>
class ClassBuilder;
}  // namespace vx
