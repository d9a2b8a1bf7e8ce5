// Data-file codec for clip fields: an inline clip object, an asset path, or null.
// Include it (after class_builder.h) in the .cpp of any component with a clip field.
#pragma once
#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/data/field_codec.h"

namespace vx {

template <>
struct FieldCodec<std::shared_ptr<AnimationClip>> {
  static const char* Name() { return "AnimationClip"; }
  static void Read(std::shared_ptr<AnimationClip>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
    } else if (j.is_string()) {
      std::string path = j.get<std::string>();
      if (!AssetStore::Get().HasLoader<AnimationClip>()) ctx.Fail("no loader for clips (path '" + path + "')");
      v = AssetStore::Get().Load<AnimationClip>(path);
      if (!v) ctx.Fail("clip '" + path + "' could not be loaded");
    } else {
      v = AnimationClip::FromJson(j, ctx);
    }
  }
  static void Write(const std::shared_ptr<AnimationClip>& v, nlohmann::json& o) {
    if (!v)
      o = nullptr;
    else if (!v->path.empty())
      o = v->path;
    else
      v->ToJson(o);
  }
};

}  // namespace vx
