// Renderer and MeshRenderer: what makes an object visible.
//
//   { "type": "MeshRenderer", "mesh": "mesh/coin", "material": "mat/toon" }
//
// sharedMaterial() is the material asset (changing it changes every object using it);
// material() is this renderer's own copy, made on first use, after which the renderer draws
// with the copy. Plain data: works without a window.
#pragma once
#include <memory>

#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace vx {

class Renderer : public Component, public AnimatedProperties {
  VX_CLASS(Renderer, Component)
 protected:
  // Serialised ahead of sortingOrder: "material" has always come first in dumps.
  VX_FIELD_AS(std::shared_ptr<Material>, material_, "material");

 public:
  // The per-object copy (created on first call).
  Material* material();
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  bool hasOwnMaterial() const { return ownMaterial_; }
  // Clip curves on material properties ("_MainTex.offset.x", "_Color.a"...) drive this
  // renderer's own material copy.
  AnimatedProperties* animatedProperties() override { return this; }
  bool GetAnimatedFloat(std::string_view property, float& out) const override;
  void SetAnimatedFloat(std::string_view property, float value) override;
  // World-space bounds of what is drawn.
  virtual Bounds bounds() const = 0;

  bool castShadows = false;        // kept for data compatibility; the toon look has no shadows
  VX_FIELD(int, sortingOrder, 0);  // tie-break among transparent objects

  // Registration with the renderer; a subclass that overrides these must call them.
  void OnEnable() override;
  void OnDisable() override;
  ~Renderer() override;
  // Destroyed copies of a template made of renderers (a projectile) are kept and reused.
  void ResetForReuse() override;

 protected:
  bool ownMaterial_ = false;
};

class MeshRenderer : public Renderer {
  VX_CLASS(MeshRenderer, Renderer)
 public:
  VX_FIELD(std::shared_ptr<Mesh>, mesh);
  Bounds bounds() const override;
  void ResetForReuse() override;
};

}  // namespace vx
