#pragma once
// Engine::UI::Image — a sprite drawn in a RectTransform: simple, nine-sliced, tiled or filled.
// A filled image shows `fillAmount` (0..1) of the sprite, growing from `fillOrigin` by
// `fillMethod`. Writing a fill outside [0, 1] clamps it; a NaN fill is refused (error line, 0).
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/UI/Graphic.h"

namespace Engine::UI {

class Material;

class Image : public Graphic {
 public:
  enum class Type : int32_t { Simple, Sliced, Tiled, Filled };
  enum class FillMethod : int32_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  /// Fill origins by method: Horizontal Left/Right, Vertical Bottom/Top, radial Bottom/Right/Top/Left.
  enum class OriginHorizontal : int32_t { Left, Right };
  enum class OriginVertical : int32_t { Bottom, Top };
  enum class Origin360 : int32_t { Bottom, Right, Top, Left };

  /// Sprite by name (empty: no sprite, a plain coloured rectangle).
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }

  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  /// Index into the origin enumeration of the current fill method.
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool cw) { fillClockwise_ = cw; }

  /// Shown fraction of a filled image, in [0, 1].
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool p) { preserveAspect_ = p; }

  /// The image's material (nullptr: the canvas default). Shared with whoever set it.
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

 private:
  std::shared_ptr<Material> material_;
  std::string sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1.f;
  bool preserveAspect_ = false;
};

}  // namespace Engine::UI
