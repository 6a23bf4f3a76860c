// JXScratch: swipe trails over a camera's picture. Placed on a camera object, it owns the trails
// of dragging fingers and those scripts add (a slash between two points), draws them all after
// its camera rendered, turns drag messages into begin, moving and end events, tests each drag
// step against one target object through the scene queries and raises a hit with the swipe's
// force, and can make the first trail follow a UI element with its effect at the head.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/message.h"
#include "engine/core/transform.h"
#include "engine/core/value_types.h"
#include "engine/render/camera.h"
#include "src/effects/scratch_render.h"
#include "src/foundation/core/event.h"

namespace mossbay {

class JXScratch : public engine::Behaviour {
 public:
  // Drag steps are sampled this many pixels apart for the hit test.
  static constexpr float kHitSampleStep = 8;
  // A pool never grows past this many trails.
  static constexpr std::size_t kMaxTrails = 64;

  float ScratchWith = 0.015f;
  engine::Color TopColor{1, 0.19f, 0, 0.78f};
  engine::Color BottomColor{1, 0.19f, 0, 0.78f};
  engine::Color MidColor{1, 1, 1, 1};
  float ZValue = 0;
  float ForwardLength = 0.02f;
  float DieoutTime = 0.02f;
  float MinWith = 0.001f;
  float HitPlaneDis = 100;
  engine::Ref<engine::SceneObject> HitTarget;
  engine::Ref<engine::SceneObject> Effect;
  // The camera the followed UI element is seen through; nothing here sets it.
  engine::Ref<engine::Camera> UICamera;

  Event<JXScratch*> OnScratchDragBegin;
  Event<JXScratch*, engine::Vec2> OnScratchDragMoving;
  Event<JXScratch*> OnScratchDragEnd;
  Event<engine::Vec2, engine::Vec2, engine::SceneObject*> OnTriggerHit;

  bool IsEnable() const { return mIsEnable; }
  void SetIsEnable(bool enable);
  void Clear();
  void AddScratch(engine::Vec2 star, engine::Vec2 end, float with, float forwardLength,
                  engine::Color bottomColor, engine::Color topColor, engine::Color midColor,
                  float zvalue, float dieoutTime, float minWith);
  void AddScratch(engine::Vec2 star, engine::Vec2 end);
  void Follow2DObject(engine::UiTransform* follower, engine::Vec2 followOffsetInGL = {0, 0});

  // The drag messages of the input relay.
  void OnDragStart();
  void OnDrag(engine::Vec2 delta);
  void OnDragEnd();

  // The hit plane's state: it exists once started and is on while the component is enabled.
  bool hitPlaneEnabled() const { return hitPlane_ && mIsEnable; }
  const std::vector<std::unique_ptr<JXScratchRender>>& fingerTrails() const { return mRenders; }
  const std::vector<std::unique_ptr<JXScratchRender>>& scriptTrails() const { return mHitScratchs; }
  const std::shared_ptr<engine::Material>& material() const { return material_; }

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;
  void OnAfterRender(engine::Component* camera) override;

 private:
  friend void RegisterScratchType();
  JXScratchRender* FreeTrail(std::vector<std::unique_ptr<JXScratchRender>>& pool);
  JXScratchRender* FingerTrail(std::int32_t finger);
  void GiveProperties(JXScratchRender& trail) const;
  static engine::Vec2 Force(engine::Vec2 delta);

  std::shared_ptr<engine::Material> material_;
  std::vector<std::unique_ptr<JXScratchRender>> mRenders;
  std::vector<std::unique_ptr<JXScratchRender>> mHitScratchs;
  bool mIsEnable = true;
  bool hitPlane_ = false;
  engine::Ref<engine::UiTransform> mFollow2DObject;
  engine::Vec2 mFollowOffset{0};
};

void RegisterScratchType();

}  // namespace mossbay
