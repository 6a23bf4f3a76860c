// Makes a 2D sprite object draggable with the mouse or the first touch: a press on its own 2D
// collider lifts the target (z, sorting, optional scale and rotation tweens), the target then
// follows the pointer with a growing smoothing factor, a trigger area is probed for hover and
// drop messages, and the release puts it down or runs a return effect.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/tween/ease.h"
#include "src/foundation/core/event.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace mossbay {

enum class DragBackEffect : int {
  None = 0,
  Immediately = 1,
  TweenPosition = 2,
  TweenScale = 3,
  ScaleDestroy = 4,
  FadeOutDestroy = 5,
  Destroy = 6
};
enum class TriggerType : int { Point = 0, Circle = 1, Range = 2 };
using DragValidCheck = std::function<bool()>;

// The colliders a probe found, as the argument of the own object's hover and drop messages.
class Collider2DList : public engine::Object {
 public:
  std::vector<engine::Ref<engine::Collider2D>> colliders;
};

class SpriteDrag : public engine::Behaviour {
 public:
  using DragEvent = Event<SpriteDrag*>;

  engine::Ref<engine::Transform> dragTarget;
  engine::Ref<engine::Camera> rayCastCamera;
  int dragRayCastMask = ~0;
  int dropRayCastMask = ~0;
  bool dragCheckTGUI = true;
  bool dragIgnoreTop = true;
  bool dropIgnoreBottom = true;
  bool isDragOriginPoint = false;
  engine::Vec2 dragOffset{0};
  float dragOffsetZ = 0;
  float dragChangeScale = 1;
  float dragChangeRotate = 0;
  std::string dragSortLayerName;
  int dragChangeOrder = 0;
  engine::Ref<engine::Transform> triggerPos;
  TriggerType triggerType = TriggerType::Point;
  float triggerRadius = 0.5f;
  engine::Vec2 triggerRange{0.5f, 0.5f};
  bool sendHoverEvent = false;
  std::string onHoverMethodName = "OnHover";
  std::string onHoverOutMethodName = "OnHoverOut";
  std::string onDropMethodName = "OnDrop";
  bool releaseAutoBack = false;
  DragBackEffect backEffect = DragBackEffect::None;
  float backDuring = 0.5f;
  engine::Ease tweenEase = engine::Ease::Linear;

  DragEvent OnPrevBeginDragAction, OnBeginDragAction, OnDragAction, OnEndDragAction,
      OnTweenStartAction, OnTweenBackAction;
  DragValidCheck DragValidCheckEvent;

  float mouseDownTime() const { return m_downTime; }
  engine::Vec3 mousePressPosition() const { return m_mousePressPosition; }
  bool isDragging() const { return m_isDragging && m_isDown; }
  bool canDrag() const { return m_canDrag; }
  // False abandons a drag where it is, without a release step.
  void SetCanDrag(bool can);
  engine::Vec3 orginToTriggerOffset() const;
  float dragMoveDamp() const { return m_dragMoveDamp; }

  void SetDefaultPosition();
  void SetDefaultRotation();
  void SetDefaultScale();

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnFocus(bool focused) override;

 private:
  engine::Camera* Camera();
  void TryPress();
  void DragStep();
  void BeginStep();
  void ReleaseStep();
  void ReturnEffect();
  // Sorting and z lift of the target while dragging; each applied once, undone once.
  void Lift();
  void RestoreSorting();
  std::vector<engine::Collider2D*> Probe() const;
  void SendProbe(const std::string& message, bool drop);
  void Raise(DragEvent& e) {
    if (e.HasSubscribers()) e.Raise(this);
  }

  bool m_isDown = false;
  bool m_isDragging = false;
  bool m_canDrag = true;
  bool m_lifted = false;
  bool m_sortingChanged = false;
  float m_downTime = 0;
  engine::Vec3 m_mousePressPosition{0};
  float m_dragMoveDamp = 0.3f;
  engine::Vec3 m_cachePosition{0}, m_cacheScale{1}, m_cacheRotation{0};
  engine::Vec3 m_defaultPosition{0}, m_defaultScale{1}, m_defaultRotation{0};
  engine::Vec3 m_dragOffset{0};
  engine::Vec3 m_screenPosition{0};
  engine::Vec3 m_currentPosition{0};
  std::string m_sortLayerName;
  // The renderers whose sorting the lift changed, so the same ones are put back.
  std::vector<engine::Ref<engine::SpriteRenderer>> m_sorted;
};

void RegisterDragTypes();

}  // namespace mossbay
