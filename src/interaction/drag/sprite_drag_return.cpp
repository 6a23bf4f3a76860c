// The return effects a release can run, and the type description for documents.
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"
#include "engine/ui/alpha_group.h"
#include "src/interaction/drag/camera_move_zoom.h"
#include "src/interaction/drag/drag_rigid_body.h"
#include "src/interaction/drag/sprite_drag.h"

namespace mossbay {

using engine::Vec3;

// Brings the target home or removes it, as backEffect says. ReleaseStep calls it after killing the
// target's tweens and relies on the pose cached by BeginStep. The effects that tween disable the
// component for their duration, so no new press can start meanwhile; their completions work
// through the lambdas below.
void SpriteDrag::ReturnEffect() {
  engine::Ref<SpriteDrag> self(this);
  Raise(OnTweenStartAction);
  // The start handler may have destroyed either of them.
  if (!self.usable() || !dragTarget.usable()) return;
  engine::Transform* t = dragTarget.get();
  engine::Ref<engine::Transform> target(t);
  // Tween completions find the component and the target through handles: either may be gone.
  auto finish = [self, target](bool restore) {
    SpriteDrag* d = self.get();
    if (!d) return;
    d->SetEnabled(true);
    d->m_canDrag = true;
    // Set for TweenPosition alone, which leaves z and the sorting as lifted until it ends.
    // TweenScale has put both back before its tween starts.
    if (restore) {
      if (target.usable()) target->SetPosition(d->m_cachePosition);
      d->RestoreSorting();
    }
    // Raised last, so a handler finds the component enabled and the target at rest.
    d->Raise(d->OnTweenBackAction);
  };
  // Cleared for all effects at once: the cached position lies below the lift, so the effects that
  // keep the target take the offset away by writing it, and ReleaseStep must not subtract it as
  // well.
  m_lifted = false;
  switch (backEffect) {
    case DragBackEffect::TweenPosition: {
      // ReleaseStep tests enabled() only at its start, so the current release still sends its drop
      // message and end event.
      SetEnabled(false);
      m_canDrag = false;
      engine::Tweens::LocalRotate(t, m_cacheRotation, backDuring)->SetEase(tweenEase);
      engine::Tweens::Scale(t, m_cacheScale, backDuring)->SetEase(tweenEase);
      // The flight stays at the lifted depth: a target at z 4 with its home at z 5 travels at 4,
      // and finish(true) then sets 5.
      const Vec3 to(m_cachePosition.x, m_cachePosition.y, t->position().z);
      engine::Tweens::Move(t, to, backDuring)->SetEase(tweenEase).OnComplete([finish] {
        finish(true);
      });
      break;
    }
    case DragBackEffect::TweenScale:
      SetEnabled(false);
      m_canDrag = false;
      // The target goes home at once and grows there from nothing, so sorting, position and
      // rotation must be right before the tween starts.
      RestoreSorting();
      t->SetPosition(m_cachePosition);
      t->SetLocalScale(Vec3(0));
      t->SetLocalEulerAngles(m_cacheRotation);
      engine::Tweens::Scale(t, m_cacheScale, backDuring)->SetEase(tweenEase).OnComplete([finish] {
        finish(false);
      });
      break;
    case DragBackEffect::ScaleDestroy:
    case DragBackEffect::FadeOutDestroy: {
      SetEnabled(false);
      m_canDrag = false;
      auto end = [self, target] {
        // The object goes at the end of the frame, so a component on it can still raise the event
        // after this call.
        if (target.usable()) engine::Destroy(target->sceneObject());
        if (SpriteDrag* d = self.get()) d->Raise(d->OnTweenBackAction);
      };
      if (backEffect == DragBackEffect::ScaleDestroy) {
        engine::Tweens::Scale(t, Vec3(0), backDuring)->SetEase(tweenEase).OnComplete(end);
      } else {
        auto* group = t->sceneObject()->AddComponent<engine::AlphaGroup>();
        // The tween's functions hold a handle because the group may go before the tween does. The
        // getter then answers 0, the value the fade ends on.
        engine::Ref<engine::AlphaGroup> g(group);
        engine::Tweens::To([g] { return g.usable() ? g->alpha() : 0.f; },
                           [g](float a) {
                             if (g.usable()) g->SetAlpha(a);
                           },
                           0.f, backDuring)
            ->SetEase(tweenEase)
            .OnComplete(end);
      }
      break;
    }
    // No tween runs, so the component is not disabled and OnTweenBackAction is not raised; the
    // same holds for the default case.
    case DragBackEffect::Destroy:
      // Removed at the end of the frame, after this release has finished.
      engine::Destroy(t->sceneObject());
      break;
    // None also brings the target home, because ReleaseStep comes here only with releaseAutoBack
    // set. To leave the target where it was dropped, clear that flag.
    default:  // None, Immediately and unknown values
      RestoreSorting();
      t->SetPosition(m_cachePosition);
      t->SetLocalEulerAngles(m_cacheRotation);
      t->SetLocalScale(m_cacheScale);
      break;
  }
}

void RegisterDragTypes() {
  // The strings are the keys by which documents name the fields, so renaming a member must leave
  // its string alone.
  engine::Types::Register<SpriteDrag>("SpriteDrag")
      .Base<engine::Behaviour>()
      .Field("dragTarget", &SpriteDrag::dragTarget)
      .Field("rayCastCamera", &SpriteDrag::rayCastCamera)
      .Field("dragRayCastMask", &SpriteDrag::dragRayCastMask)
      .Field("dropRayCastMask", &SpriteDrag::dropRayCastMask)
      .Field("dragCheckTGUI", &SpriteDrag::dragCheckTGUI)
      .Field("dragIgnoreTop", &SpriteDrag::dragIgnoreTop)
      .Field("dropIgnoreBottom", &SpriteDrag::dropIgnoreBottom)
      .Field("isDragOriginPoint", &SpriteDrag::isDragOriginPoint)
      .Field("dragOffset", &SpriteDrag::dragOffset)
      .Field("dragOffsetZ", &SpriteDrag::dragOffsetZ)
      .Field("dragChangeScale", &SpriteDrag::dragChangeScale)
      .Field("dragChangeRotate", &SpriteDrag::dragChangeRotate)
      .Field("dragSortLayerName", &SpriteDrag::dragSortLayerName)
      .Field("dragChangeOrder", &SpriteDrag::dragChangeOrder)
      .Field("triggerPos", &SpriteDrag::triggerPos)
      .Field("triggerType", &SpriteDrag::triggerType)
      .Field("triggerRadius", &SpriteDrag::triggerRadius)
      .Field("triggerRange", &SpriteDrag::triggerRange)
      .Field("sendHoverEvent", &SpriteDrag::sendHoverEvent)
      .Field("onHoverMethodName", &SpriteDrag::onHoverMethodName)
      .Field("onHoverOutMethodName", &SpriteDrag::onHoverOutMethodName)
      .Field("onDropMethodName", &SpriteDrag::onDropMethodName)
      .Field("releaseAutoBack", &SpriteDrag::releaseAutoBack)
      .Field("backEffect", &SpriteDrag::backEffect)
      .Field("backDuring", &SpriteDrag::backDuring)
      .Field("tweenEase", &SpriteDrag::tweenEase);
  // One call covers the camera and rigid body drag types too, so they need no registration of
  // their own elsewhere.
  RegisterCameraMoveZoomTypes();
  RegisterDragRigidBodyTypes();
}

}  // namespace mossbay
