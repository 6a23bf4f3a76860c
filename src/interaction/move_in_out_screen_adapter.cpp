/*
 * Slides an object between its resting local position and a point outside the screen. OnCreate
 * records the resting position and, unless the size is given by hand, measures a margin from the
 * shown image. GetOutScreenPoint turns margin and anchor into the outside point, and both
 * directions end in Slide, which replaces the tween already running.
 */
#include "src/interaction/move_in_out_screen_adapter.h"

#include <string>

#include "engine/assets/sprite.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "src/scripting/utils/game_utils_types.h"

namespace mossbay {

using engine::SceneObject;
using engine::Vec3;

namespace {

// The pixel rectangle of the image an object shows (its sprite renderer's or UI image's).
const engine::Sprite* ShownImage(const SceneObject* o) {
  // A sprite renderer with a sprite wins; the UI image counts only when there is none. Null means
  // nothing to measure.
  if (!o) return nullptr;
  if (auto* r = o->GetComponent<engine::SpriteRenderer>(); r && r->sprite()) {
    return r->sprite().get();
  }
  if (auto* i = o->GetComponent<engine::Image>(); i && i->sprite()) return i->sprite().get();
  return nullptr;
}

}  // namespace

void MoveInOutScreenAdapter::OnCreate() {
  // Must be read before anything moves the object out, as every move in ends here.
  oldPos_ = transform()->localPosition();
  if (Type != SizeType::Define) MeasureSize();
}

void MoveInOutScreenAdapter::OnStart() {
  if (AutoStart) SetOutScreenAndMoveIn(nullptr, true);
}

void MoveInOutScreenAdapter::MeasureSize() {
  const SceneObject* measured = SizeObject.get();
  // A SizeObject without an image falls back to the own object after a warning.
  if (SizeObject && !ShownImage(measured)) {
    engine::Log::Warning("MoveInOutScreenAdapter: SizeObject shows no image", this);
    measured = nullptr;
  }
  if (!measured) measured = sceneObject();
  const engine::Sprite* image = ShownImage(measured);
  float halfW = 0, halfH = 0;
  if (image) {
    const Vec3 scale = measured->transform()->localScale();
    // Half the scaled pixel size: an image 200 wide at scale 0.5 gives 50.
    halfW = image->rect.width * scale.x * 0.5f;
    halfH = image->rect.height * scale.y * 0.5f;
  } else {
    engine::Log::Warning("MoveInOutScreenAdapter: no image to measure, the margin is 0", this);
  }
  // The axis that is not measured gets 1 in place of its half size.
  Size = {Type == SizeType::Height ? 1.f : halfW, Type == SizeType::Width ? 1.f : halfH};
}

void MoveInOutScreenAdapter::ResetOldPos() {
  // Call this only with the object at its new resting place; off screen it would make the outside
  // point the goal of the next move in.
  oldPos_ = transform()->localPosition();
}

std::optional<Vec3> MoveInOutScreenAdapter::GetOutScreenPoint(bool fix) const {
  const engine::Vec2 extent = Size * SizeScale;
  const std::optional<Vec3> p =
      GameUtils::SetTransformOutScreen2D(transform(), extent.x, extent.y, Anchor, Vec3{0}, false);
  // The helper's error point lies far away: never a place to send the object.
  if (!p || *p == GameUtils::ErrVector3) return std::nullopt;
  Vec3 out = *p;
  // Keeps the object in line with its resting place along the edge. For Top, an outside point (0,
  // 700) and a rest at (120, 50) give (120, 700). Other anchors keep both coordinates.
  if (fix) {
    if (Anchor == AnchorType::Top || Anchor == AnchorType::Bottom) out.x = oldPos_.x;
    if (Anchor == AnchorType::Left || Anchor == AnchorType::Right) out.y = oldPos_.y;
  }
  return out;
}

bool MoveInOutScreenAdapter::SetOutScreen(bool fix) {
  const std::optional<Vec3> p = GetOutScreenPoint(fix);
  if (!p) {
    engine::Log::Warning("MoveInOutScreenAdapter: no off-screen point for this anchor", this);
    return false;
  }
  transform()->SetLocalPosition(*p);
  return true;
}

bool MoveInOutScreenAdapter::SetOutScreenAndMoveIn(MoveFinish f, bool fix) {
  // On false the object has not moved and f is not called.
  if (!SetOutScreen(fix)) return false;
  Slide(oldPos_, InDelay, InTime, InEase, inCurve, UseInCurve, std::move(f));
  return true;
}

bool MoveInOutScreenAdapter::MoveOut(MoveFinish f, bool fix) {
  const std::optional<Vec3> p = GetOutScreenPoint(fix);
  if (!p) {
    engine::Log::Warning("MoveInOutScreenAdapter: no off-screen point for this anchor", this);
    return false;
  }
  // Starts from wherever the object is now, so a move in can be turned round halfway.
  Slide(*p, OutDelay, OutTime, OutEase, Outcurve, UseOutCurve, std::move(f));
  return true;
}

void MoveInOutScreenAdapter::Slide(Vec3 to, float delay, float time, engine::Ease ease,
                                   const std::optional<engine::AnimationCurve>& curve,
                                   bool useCurve, MoveFinish f) {
  // Two tweens on one position would fight, so the older one goes first.
  engine::Tweens::KillTarget(transform());
  auto t = engine::Tweens::LocalMove(transform(), to, time);
  t->SetDelay(delay);
  // A curve that is unset or has no keys falls back to the plain ease.
  if (useCurve && curve && !curve->keys().empty()) {
    t->SetEase(*curve);
  } else {
    t->SetEase(ease);
  }
  if (f) {
    const engine::Ref<MoveInOutScreenAdapter> self(this);
    t->OnComplete([self, f = std::move(f)] {
      // The handle drops the callback when the component went before the tween ended.
      if (MoveInOutScreenAdapter* a = self.get()) f(a);
    });
  }
}

void RegisterMoveInOutScreenAdapterType() {
  // A Size set before OnCreate lasts only with SizeType::Define, as MeasureSize overwrites it for
  // the other types.
  engine::Types::Register<MoveInOutScreenAdapter>("MoveInOutScreenAdapter")
      .Base<engine::Behaviour>()
      .Field("InDelay", &MoveInOutScreenAdapter::InDelay)
      .Field("InTime", &MoveInOutScreenAdapter::InTime)
      .Field("UseInCurve", &MoveInOutScreenAdapter::UseInCurve)
      .Field("OutDelay", &MoveInOutScreenAdapter::OutDelay)
      .Field("OutTime", &MoveInOutScreenAdapter::OutTime)
      .Field("UseOutCurve", &MoveInOutScreenAdapter::UseOutCurve)
      .Field("Size", &MoveInOutScreenAdapter::Size)
      .Field("SizeScale", &MoveInOutScreenAdapter::SizeScale)
      .Field("AutoStart", &MoveInOutScreenAdapter::AutoStart);
}

}  // namespace mossbay
