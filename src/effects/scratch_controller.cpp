/*
 * Draws trails behind a dragging pointer and reports when the drag crosses a target object.
 * OnDragStart takes a trail from the mRenders pool and tags it with the finger; OnDrag and
 * OnDragEnd find it again by that tag, and OnAfterRender draws it. Scratches added from code live
 * in a second pool, mHitScratchs, with properties of their own. FreeTrail serves both pools, and
 * the first trail of mRenders is also the one that follows a UI object.
 */
#include "src/effects/scratch_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/document.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/effect_shaders.h"
#include "engine/render/render_texture.h"
#include "src/effects/effect_queries.h"

namespace mossbay {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// The first touch, or the mouse (as finger -1) when no finger is down.
void FirstPointer(std::int32_t* finger, Vec2* position) {
  if (engine::Input::TouchCount() > 0) {
    const engine::Touch& t = engine::Input::Touches().front();
    *finger = t.fingerId;
    *position = t.position;
    return;
  }
  *finger = -1;
  *position = engine::Input::MousePosition();
}

// At least 1 in each direction, because Force and OnAfterRender divide by it.
Vec2 ScreenSize() {
  return {static_cast<float>(std::max(engine::Screen::Width(), 1)),
          static_cast<float>(std::max(engine::Screen::Height(), 1))};
}

}  // namespace

// Turns pixels into a fraction of the screen: (192,108) on 1920x1080 gives (0.1,0.1).
Vec2 JXScratch::Force(Vec2 delta) {
  return delta / ScreenSize();
}

void JXScratch::GiveProperties(JXScratchRender& t) const {
  t.SetProperties(material_, ScratchWith, ForwardLength, BottomColor, TopColor, MidColor, ZValue,
                  DieoutTime, MinWith);
}

// Searches from the newest trail back for one that is neither in use nor still drawing. The pool
// keeps ownership, and the trail is not marked as used here: a caller that wants to hold it does
// that itself.
JXScratchRender* JXScratch::FreeTrail(std::vector<std::unique_ptr<JXScratchRender>>& pool) {
  for (auto it = pool.rbegin(); it != pool.rend(); ++it) {
    if (!(*it)->CanRender() && !(*it)->IsUsed()) return it->get();
  }
  if (pool.size() >= kMaxTrails) {
    // Every trail is busy: the oldest one is taken over rather than growing without end.
    pool.front()->Clear();
    return pool.front().get();
  }
  auto trail = std::make_unique<JXScratchRender>();
  if (engine::SceneObject* effect = Effect.get()) {
    if (engine::SceneObject* copy = engine::Instantiate(effect)) {
      copy->SetName("ScratchRender--Effect");
      trail->SetEffect(copy);
      trail->SetEmission(false);
    }
  }
  pool.push_back(std::move(trail));
  return pool.back().get();
}

JXScratchRender* JXScratch::FingerTrail(std::int32_t finger) {
  for (auto& t : mRenders) {
    if (t->Tag() == finger) return t.get();
  }
  return nullptr;
}

// The material has to exist before GiveProperties hands it to a trail. One trail is made up front,
// so there is a first one to follow an object before any drag.
void JXScratch::OnCreate() {
  material_ = std::make_shared<engine::Material>(engine::EffectShaderNames::kTrail);
  material_->SetBlend(engine::BlendMode::Alpha);
  if (engine::SceneObject* e = Effect.get()) e->SetActive(false);
  GiveProperties(*FreeTrail(mRenders));
}

void JXScratch::OnStart() {
  // Stands for the camera-wide plane that makes this object the one under the pointer.
  hitPlane_ = true;
}

void JXScratch::OnDestroy() {
  mRenders.clear();
  mHitScratchs.clear();
}

void JXScratch::SetIsEnable(bool enable) {
  mIsEnable = enable;
  Clear();
}

void JXScratch::Clear() {
  for (auto& t : mRenders) t->Clear();
  for (auto& t : mHitScratchs) t->Clear();
  if (engine::SceneObject* e = Effect.get()) e->SetActive(false);
}

// Takes its trail from the second pool because OnAfterRender rewrites the properties of those in
// mRenders on each draw, which would undo the ones given here.
void JXScratch::AddScratch(Vec2 star, Vec2 end, float with, float forwardLength, Color bottom,
                           Color top, Color mid, float zvalue, float dieoutTime, float minWith) {
  JXScratchRender* t = FreeTrail(mHitScratchs);
  t->SetProperties(material_, with, forwardLength, bottom, top, mid, zvalue, dieoutTime, minWith);
  t->AddScratch(star, end);
}

void JXScratch::AddScratch(Vec2 star, Vec2 end) {
  const Color yellow{1, 0.92f, 0.016f, 1};
  AddScratch(star, end, 0.01f, 0.01f, yellow, yellow, yellow, 0, 0.03f, 0.001f);
}

// The offset is a fraction of the screen: (0.1,0) on a 1920 wide screen is 192 pixels. It is added
// in screen space and the sum converted back to world space. A null follower ends the following
// and turns the first trail's emission off.
void JXScratch::Follow2DObject(engine::UiTransform* follower, Vec2 followOffsetInGL) {
  mFollow2DObject = follower;
  mFollowOffset = followOffsetInGL;
  if (mRenders.empty()) return;
  JXScratchRender& first = *mRenders.front();
  first.SetEmission(follower != nullptr);
  if (!follower) return;
  engine::Camera* ui = UICamera.get();
  engine::SceneObject* effect = first.Effect().get();
  if (!ui || !effect) return;
  const Vec3 screen =
      ui->WorldToScreenPoint(follower->position()) + Vec3(followOffsetInGL * ScreenSize(), 0);
  effect->transform()->SetPosition(ui->ScreenToWorldPoint(screen));
}

void JXScratch::OnDragStart() {
  if (!mIsEnable) return;
  OnScratchDragBegin.Raise(this);
  JXScratchRender* t = FreeTrail(mRenders);
  std::int32_t finger;
  Vec2 position;
  FirstPointer(&finger, &position);
  // The mark keeps FreeTrail's search from handing this trail to another drag, and the tag lets
  // OnDrag find it.
  t->SetIsUsed(true);
  t->SetTag(finger);
  t->Clear();
}

void JXScratch::OnDrag(Vec2 delta) {
  if (!mIsEnable) return;
  std::int32_t finger;
  Vec2 position;
  FirstPointer(&finger, &position);
  JXScratchRender* t = FingerTrail(finger);
  Follow2DObject(nullptr);
  // Has to come after the call above, which turns the first trail's emission off and would silence
  // this one if they are the same.
  if (t) t->SetEmission(true);
  OnScratchDragMoving.Raise(this, Force(delta));
  engine::SceneObject* target = HitTarget.get();
  engine::Camera* cam = engine::Camera::Main();
  if (!target) return;
  if (!cam) {
    engine::Log::Warning("JXScratch: there is no main camera for the hit test", sceneObject());
    return;
  }
  const Vec2 start = position - delta;
  const float length = std::floor(glm::length(delta));
  // An infinite length would keep the loop below from ending.
  if (!std::isfinite(length)) return;
  const Vec2 dir = length > 0 ? delta / glm::length(delta) : Vec2(0);
  // Tests points along the move, not just its end. A delta of (30,40) gives length 50 and dir
  // (0.6,0.8); a move shorter than one pixel tests the start alone. The first hit ends the call,
  // so at most one is raised.
  for (float d = 0; d <= length; d += kHitSampleStep) {
    const Vec2 sample = start + dir * d;
    if (EffectQueries::Current().ScreenPointHits(*cam, sample, *target)) {
      OnTriggerHit.Raise(Force(delta), sample, target);
      return;
    }
  }
}

void JXScratch::OnDragEnd() {
  if (!mIsEnable) return;
  std::int32_t finger;
  Vec2 position;
  FirstPointer(&finger, &position);
  // The event below is raised even without a matching trail. A released trail is not reused by
  // FreeTrail's search until it has also stopped drawing.
  if (JXScratchRender* t = FingerTrail(finger)) {
    t->SetIsUsed(false);
    t->SetTag(JXScratchRender::kNoFinger);
    t->SetEmission(false);
  }
  OnScratchDragEnd.Raise(this);
}

void JXScratch::OnAfterRender(engine::Component* component) {
  if (!mIsEnable) return;
  auto* camera = dynamic_cast<engine::Camera*>(component);
  if (engine::UiTransform* follower = mFollow2DObject.get(); follower && !mRenders.empty()) {
    if (engine::Camera* ui = UICamera.get()) {
      const Vec2 size = ScreenSize();
      const Vec3 screen =
          ui->WorldToScreenPoint(follower->position()) + Vec3(mFollowOffset * size, 0);
      JXScratchRender& first = *mRenders.front();
      first.AddNewPoint(Vec2(screen) / size);
      if (engine::SceneObject* e = first.Effect().get())
        e->transform()->SetPosition(ui->ScreenToWorldPoint(screen));
    }
  }
  // A component that is not a camera leads to a null target. The target active before is put back
  // at the end.
  engine::RenderTexture* was = engine::RenderTexture::Active();
  engine::RenderTexture::SetActive(camera ? camera->targetTexture.get() : nullptr);
  for (auto& t : mHitScratchs) t->Render();
  for (auto& t : mRenders) {
    // Repeated on each draw so that changed fields reach existing trails too.
    GiveProperties(*t);
    t->Render();
  }
  engine::RenderTexture::SetActive(was);
}

void RegisterScratchType() {
  engine::Types::Register<JXScratch>("JXScratch")
      .Base<engine::Behaviour>()
      .Field("ScratchWith", &JXScratch::ScratchWith)
      .Field("TopColor", &JXScratch::TopColor)
      .Field("BottomColor", &JXScratch::BottomColor)
      .Field("MidColor", &JXScratch::MidColor)
      .Field("ZValue", &JXScratch::ZValue)
      .Field("ForwardLength", &JXScratch::ForwardLength)
      .Field("DieoutTime", &JXScratch::DieoutTime)
      .Field("MinWith", &JXScratch::MinWith)
      .Field("HitPlaneDis", &JXScratch::HitPlaneDis)
      .Field("HitTarget", &JXScratch::HitTarget)
      .Field("Effect", &JXScratch::Effect)
      .Message("OnDragStart", &JXScratch::OnDragStart)
      .Message("OnDragEnd", &JXScratch::OnDragEnd);
}

}  // namespace mossbay
