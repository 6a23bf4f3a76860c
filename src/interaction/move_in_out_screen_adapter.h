// Slides an object in from just beyond a screen edge or corner to its home position, and out
// again, with tweens whose delay, time and ease (or a custom curve) are set per direction. The
// margin beyond the edge follows the object's image size. An anchor without an off-screen point
// (the centre, or no main camera) moves nothing and is logged. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/value_types.h"
#include "engine/tween/ease.h"
#include "src/scripting/utils/game_utils_screen.h"

namespace mossbay {

enum class SizeType : std::int32_t { Width = 0, Height = 1, Both = 2, Define = 3 };

class MoveInOutScreenAdapter : public engine::Behaviour {
 public:
  using MoveFinish = std::function<void(MoveInOutScreenAdapter*)>;

  AnchorType Anchor = AnchorType::Right;
  float InDelay = 0;
  float InTime = 0.5f;
  engine::Ease InEase = engine::Ease::OutSine;
  std::optional<engine::AnimationCurve> inCurve;
  bool UseInCurve = false;
  float OutDelay = 0;
  float OutTime = 0.5f;
  engine::Ease OutEase = engine::Ease::OutSine;
  std::optional<engine::AnimationCurve> Outcurve;
  bool UseOutCurve = false;
  engine::Ref<engine::SceneObject> SizeObject;
  SizeType Type = SizeType::Both;
  engine::Vec2 Size{0, 0};
  engine::Vec2 SizeScale{1, 1};
  bool AutoStart = false;

  engine::Vec3 OldPos() const { return oldPos_; }
  void SetOldPos(engine::Vec3 p) { oldPos_ = p; }
  void ResetOldPos();

  // None when the anchor has no off-screen point (the centre, or no main camera).
  std::optional<engine::Vec3> GetOutScreenPoint(bool fix) const;
  // Each answers false, moving nothing, without an off-screen point.
  bool SetOutScreen(bool fix);
  bool SetOutScreenAndMoveIn(MoveFinish f, bool fix);
  bool MoveOut(MoveFinish f, bool fix);

  void OnCreate() override;
  void OnStart() override;

 private:
  void MeasureSize();
  void Slide(engine::Vec3 to, float delay, float time, engine::Ease ease,
             const std::optional<engine::AnimationCurve>& curve, bool useCurve, MoveFinish f);

  engine::Vec3 oldPos_{0};
};

void RegisterMoveInOutScreenAdapterType();

}  // namespace mossbay
