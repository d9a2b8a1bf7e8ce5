// Data-file codec for an optional overlay style: null (or absent) leaves it unset, an object
// fills a style from the defaults. Include it (after class_builder.h) in the .cpp of a component
// with such a field.
#pragma once
#include <optional>

#include "engine/data/field_codec.h"
#include "engine/ui/overlay.h"

namespace vx {

template <>
struct FieldCodec<std::optional<OverlayStyle>> {
  static const char* Name() { return "OverlayStyle"; }
  static void Read(std::optional<OverlayStyle>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    OverlayStyle s;
    FieldCodec<OverlayStyle>::Read(s, j, ctx);
    v = s;
  }
  static void Write(const std::optional<OverlayStyle>& v, nlohmann::json& o) {
    if (v) FieldCodec<OverlayStyle>::Write(*v, o);
    else o = nullptr;
  }
};

}  // namespace vx
