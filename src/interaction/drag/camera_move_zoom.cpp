/*
 * Turns touches into a destination for the camera and moves the camera towards it frame by frame.
 * An update first asks the obstacle gate, then lets a pan or pinch change mDestPosition, and last
 * blends the transform towards that point. Pans are measured from the camera's present pose, while
 * zoom correction and the limits cast their rays from the destination by moving the camera there
 * for a moment. The gesture processor applies a similar gate but raises events instead of moving a
 * camera.
 */
#include "src/interaction/drag/camera_move_zoom.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "src/bridge/math/qz_utils_geometry.h"
#include "src/interaction/pointer/input_tool.h"

namespace mossbay {

using engine::Ray;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

namespace {

bool Over(const engine::Touch& t) {
  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

// A lifted finger can still be in the touch list, so the phases are tested rather than the count.
bool AnyTouchHeld() {
  for (const engine::Touch& t : engine::Input::Touches())
    if (!Over(t)) return true;
  return false;
}

// Whether touch 0, just begun, lies on UI: the UI camera's ray through it hits a collider.
bool TouchOnUi() {
  engine::Camera* ui = TGUITools::UICamera();
  if (!ui || engine::Input::TouchCount() == 0) return false;
  const Ray ray = ui->ScreenPointToRay(Vec3(engine::Input::GetTouch(0).position, 0));
  return engine::Physics::Raycast(ray, nullptr);
}

// Pinch distances are taken as shares of the screen, so they do not depend on resolution: 540 of
// 1080 pixels is 0.5. An axis of zero size gives 0 instead of a division by zero.
Vec2 ScreenFraction(Vec2 pixels, Vec2 size) {
  return {size.x > 0 ? pixels.x / size.x : 0, size.y > 0 ? pixels.y / size.y : 0};
}

}  // namespace

// The destructor restores the position, so early returns inside the scope are covered too. What it
// restores is the position at construction, so a move of the transform made within the scope is
// lost; code there should change mDestPosition instead.
class JXCameraMoveZoom::AtDestination {
 public:
  AtDestination(engine::Transform* t, Vec3 destination) : t_(t), saved_(t->position()) {
    t_->SetPosition(destination);
  }
  ~AtDestination() { t_->SetPosition(saved_); }

 private:
  engine::Transform* t_;
  Vec3 saved_;
};

// The camera is looked up on each call, so one added later is found. The flag keeps the warning
// from repeating every frame.
engine::Camera* JXCameraMoveZoom::Cam() {
  engine::Camera* cam = sceneObject()->GetComponent<engine::Camera>();
  if (!cam && !mNoCameraLogged) {
    engine::Log::Warning("JXCameraMoveZoom: no camera on its object; nothing moves", sceneObject());
    mNoCameraLogged = true;
  }
  return cam;
}

bool JXCameraMoveZoom::GroundHit(const Ray& ray, Vec3* hit) const {
  *hit = Vec3(0);
  const float dy = ray.direction.y;
  if (std::abs(dy) < 1e-9f) return false;
  // Solves for the ray parameter at ground height: from y 20 with direction y -0.5 and ground 0, t
  // is 40. The test below rejects a plane behind the origin, and its negated form also catches
  // NaN.
  const float t = (GroundHeight - ray.origin.y) / dy;
  if (!(t > 0) || !std::isfinite(t)) return false;
  *hit = ray.GetPoint(t);
  return true;
}

bool JXCameraMoveZoom::ScreenHit(engine::Camera& cam, Vec2 screen, Vec3* hit) const {
  return GroundHit(cam.ScreenPointToRay(Vec3(screen, 0)), hit);
}

// Measures t along the view line, so the forward vector must have unit length. Looking straight
// down from height 60 with a maximum of 50, t is 60 and the camera moves 10 forward. From height 5
// with a minimum of 10 it moves back 5.
Vec3 JXCameraMoveZoom::ClampDistance(Vec3 p, Vec3 f) const {
  if (p.y > GroundHeight) {
    if (!(f.y < 0)) return p;  // the view never meets the ground
    const float t = (GroundHeight - p.y) / f.y;
    if (t > MaxCameraDis) return p + f * (t - MaxCameraDis);
    if (t < MinCameraDis) return p - f * (MinCameraDis - t);
    return p;
  }
  if (!(f.y > 0)) {
    // Below the ground looking further down: back along the view line until above it.
    if (!(f.y < 0)) return p;
    // Here t is the way back to the ground, and MinCameraDis is added beyond it. From y -5 with
    // f.y -0.5 and a minimum of 10, t is 10, so the camera goes back 20 to y 5, which is 10 from
    // the ground along the view.
    const float t = (GroundHeight - p.y) / -f.y;
    return p - f * (t + MinCameraDis);
  }
  return p;
}

void JXCameraMoveZoom::OnStart() {
  mPause = false;
  // Clamping the destination rather than the transform makes a camera that starts out of range
  // glide into it.
  mDestPosition = ClampDistance(transform()->position(), transform()->forward());
  mLastScreenPos = Vec2(0);
  m2PointDistance = 0;
  mIsObstacleTouched = false;
}

// Closing the gate here makes fingers already down on resuming count for nothing until they are
// lifted. Pass true if the camera was moved during the pause; otherwise it glides back to the old
// destination.
void JXCameraMoveZoom::Play(bool needSavePos) {
  mIsObstacleTouched = true;
  mPause = false;
  if (needSavePos) SavePosition();
}

// Also ends a glide in progress, as the destination becomes the present position.
void JXCameraMoveZoom::SavePosition() {
  mDestPosition = transform()->position();
}

void JXCameraMoveZoom::FixPositionToDest() {
  transform()->SetPosition(mDestPosition);
}

// Touches are handled before the glide so that it uses this frame's destination. A pause stops
// both.
void JXCameraMoveZoom::OnUpdate() {
  if (mPause) return;
  TouchStep();
  const Vec3 p = transform()->position();
  if (p == mDestPosition) return;
  if (MoveSmoothness <= 0) {
    transform()->SetPosition(mDestPosition);
  } else {
    // The share of the remaining way covered this frame: 0.02 seconds at smoothness 5 gives 0.1.
    // The limit of 1 prevents overshoot after a long frame.
    const float k = std::clamp(engine::Time::DeltaTime() * MoveSmoothness, 0.f, 1.f);
    transform()->SetPosition(glm::mix(p, mDestPosition, k));
  }
}

// Returns true while touches must be ignored. The decision is made when touch 0 begins and then
// held until no finger is down, so a drag that starts on UI stays ignored after leaving it.
bool JXCameraMoveZoom::ObstacleGate() {
  if (mIsObstacleTouched) {
    if (AnyTouchHeld()) return true;
    mIsObstacleTouched = false;
  }
  if (engine::Input::TouchCount() == 0 || engine::Input::GetTouch(0).phase != TouchPhase::Began)
    return false;
  if (IsUiObstacle) mIsObstacleTouched = TouchOnUi();
  if (!mIsObstacleTouched && ObstacleLayer != 0) {
    if (engine::Camera* cam = Cam()) {
      engine::RaycastHit hit;
      const Ray ray = cam->ScreenPointToRay(Vec3(engine::Input::GetTouch(0).position, 0));
      // ObstacleLayer is a bit mask, so layer 8 is matched by the value 256. The reported collider
      // alone decides.
      if (engine::Physics::Raycast(ray, &hit) && hit.collider)
        mIsObstacleTouched = (ObstacleLayer & (1 << hit.collider->sceneObject()->layer())) != 0;
    }
  }
  return mIsObstacleTouched;
}

void JXCameraMoveZoom::TouchStep() {
  if (ObstacleGate()) return;
  const auto& touches = engine::Input::Touches();
  if (touches.size() == 2) {
    const engine::Touch &a = touches[0], &b = touches[1];
    const Vec2 size(engine::Screen::Width(), engine::Screen::Height());
    const float d =
        glm::length(ScreenFraction(a.position, size) - ScreenFraction(b.position, size));
    // Lifting is tested first, then beginning, then moving, so a frame in which a finger lifts or
    // lands does not zoom. Three or more touches do nothing.
    if (Over(a) || Over(b)) {
      // The finger left behind pans on from where it is, without a jump.
      mLastScreenPos = Over(a) ? b.position : a.position;
    } else if (a.phase == TouchPhase::Began || b.phase == TouchPhase::Began) {
      OnDoubleTouchBegin((a.position + b.position) * 0.5f, d);
    } else if (a.phase == TouchPhase::Moved || b.phase == TouchPhase::Moved) {
      ZoomStep(d);
    }
  } else if (touches.size() == 1) {
    const engine::Touch& t = touches[0];
    if (t.phase == TouchPhase::Moved) {
      PanStep(t.position);
    } else if (t.phase == TouchPhase::Began) {
      mLastScreenPos = t.position;
    }
  }
}

// Records the ground point under the pinch centre and the starting distance, which ZoomStep uses
// as its reference. mLastHitValid is false when there is no ground under the centre.
void JXCameraMoveZoom::OnDoubleTouchBegin(Vec2 centre, float distance) {
  engine::Camera* cam = Cam();
  if (!cam) return;
  mLastHitValid = ScreenHit(*cam, centre, &mLastHitGroundPos);
  mLastScreenPos = centre;
  m2PointDistance = distance;
}

void JXCameraMoveZoom::PanStep(Vec2 q) {
  engine::Camera* cam = Cam();
  if (!CanMove || !cam) return;
  Vec3 from, to;
  // Both points are projected from the same camera pose, so the glide itself adds nothing to the
  // difference. After a miss mLastScreenPos stays put, and the next good hit makes up the skipped
  // movement.
  if (!ScreenHit(*cam, mLastScreenPos, &from) || !ScreenHit(*cam, q, &to)) return;
  // With the default MoveRatio of -1 the camera moves against the finger, so the ground follows
  // it: a drag of 3 units along x moves the destination by -3.
  mDestPosition += (to - from) * MoveRatio;
  mLastScreenPos = q;
  RegionLimit();
}

void JXCameraMoveZoom::ZoomStep(float d) {
  engine::Camera* cam = Cam();
  if (!CanZoom || !cam) return;
  const Vec3 f = transform()->forward();
  // Spreading the fingers from 0.3 to 0.4 of the screen with ZoomInRatio 50 moves 5 units forward,
  // before the distance clamp.
  mDestPosition = ClampDistance(mDestPosition + f * (d - m2PointDistance) * ZoomInRatio, f);
  Vec3 h;
  bool hit = false;
  {
    // Finds what the pinch centre would show after the move. The scope closes before OnZoom is
    // raised, so subscribers see the camera at its real position.
    AtDestination at(transform(), mDestPosition);
    hit = ScreenHit(*cam, mLastScreenPos, &h);
  }
  Vec3 ahead;
  const float toGround =
      GroundHit(Ray(mDestPosition, f), &ahead) ? glm::length(ahead - mDestPosition) : 0;
  // A subscriber may destroy this component, so the reference is checked before any member is used
  // again.
  engine::Ref<JXCameraMoveZoom> self(this);
  if (OnZoom.HasSubscribers()) OnZoom.Raise(this, toGround);
  if (!self.usable()) return;
  // Only two real ground points make a correction: a miss would throw the camera far away.
  if (hit && mLastHitValid) mDestPosition += mLastHitGroundPos - h;
  m2PointDistance = d;
}

// Shifts the destination so that the view centre lands on the nearest point of the polygon's edge.
// It does nothing when the centre is already inside.
void JXCameraMoveZoom::RegionLimit() {
  engine::Camera* cam = Cam();
  if (!cam || GroundRegionPolys.empty()) return;
  AtDestination at(transform(), mDestPosition);
  Vec3 c;
  GroundHit(cam->ViewportPointToRay(Vec3(0.5f, 0.5f, 0)), &c);
  const Vec2 flat(c.x, c.z);
  if (QZUtils::IsPointInPoly(flat, GroundRegionPolys)) return;
  const std::size_t n = GroundRegionPolys.size();
  Vec2 best = GroundRegionPolys[0];
  float bestDistance = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < n; ++i) {
    // The index wraps so that the edge from the last corner to the first is included: with four
    // corners, i 0 pairs corner 3 with corner 0.
    const Vec2 a = GroundRegionPolys[(i + n - 1) % n], b = GroundRegionPolys[i];
    Vec2 closest;
    float distance = 0;
    QZUtils::ClosestPointOnLine(a, b, flat, closest, distance);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = closest;
    }
  }
  // The rotation does not change, so shifting the camera shifts its view centre by the same
  // amount.
  mDestPosition += Vec3(best.x, GroundHeight, best.y) - c;
}

// Moves the destination by the gap between the target and the ground point under the anchor. A
// target above or below the ground therefore changes the camera's height too. The region limit
// comes last and may pull the view off the target.
void JXCameraMoveZoom::MoveToTarget(Vec3 target, Vec2 anchor) {
  engine::Camera* cam = Cam();
  if (!cam) return;
  {
    AtDestination at(transform(), mDestPosition);
    Vec3 g;
    GroundHit(cam->ViewportPointToRay(Vec3(anchor, 0)), &g);
    mDestPosition += target - g;
  }
  RegionLimit();
}

void JXCameraMoveZoom::LimitTargetInViewPortRegion(Vec3 target, Vec2 min, Vec2 max) {
  engine::Camera* cam = Cam();
  if (!cam) return;
  {
    AtDestination at(transform(), mDestPosition);
    Vec3 p;
    // The target is carried along the line of sight to the ground, where it appears at the same
    // place in the view.
    GroundHit(Ray(transform()->position(), target - transform()->position()), &p);
    const Vec3 v = cam->WorldToViewportPoint(p);
    const Vec2 clamped = glm::clamp(Vec2(v), min, max);
    if (clamped != Vec2(v)) {
      // Brings that ground point to the nearest allowed place: seen at x 0.9 with a maximum of
      // 0.8, it is moved to 0.8. The region limit that follows can still shift it.
      Vec3 g;
      GroundHit(cam->ViewportPointToRay(Vec3(clamped, 0)), &g);
      mDestPosition += p - g;
    }
  }
  RegionLimit();
}

void JXCameraMoveZoom::SetCameraDisToGround(float d) {
  const Vec3 p = transform()->position(), f = transform()->forward();
  Vec3 ahead;
  GroundHit(Ray(p, f), &ahead);
  // The upper bound is raised to at least the lower one because std::clamp is undefined when they
  // are reversed. The distance is measured from the present view, so a pending glide is replaced.
  mDestPosition = ahead - f * std::clamp(d, MinCameraDis, std::max(MinCameraDis, MaxCameraDis));
}

void JXGestureProcessor::OnUpdate() {
  if (mIsObstacleTouched) {
    if (AnyTouchHeld()) return;
    mIsObstacleTouched = false;
  }
  const auto& touches = engine::Input::Touches();
  if (!touches.empty() && touches[0].phase == TouchPhase::Began && UIObstacle)
    mIsObstacleTouched = TouchOnUi();
  if (mIsObstacleTouched) return;
  if (touches.size() == 2) {
    engine::Camera* main = engine::Camera::Main();
    if (!main) {
      engine::Log::Warning("JXGestureProcessor: no main camera; the pinch is ignored",
                           sceneObject());
      return;
    }
    // Pinch distances here are shares of the main camera's pixel rectangle, whereas
    // JXCameraMoveZoom uses the screen size.
    const Vec2 size(main->pixelRect().width, main->pixelRect().height);
    const engine::Touch &a = touches[0], &b = touches[1];
    const float d =
        glm::length(ScreenFraction(a.position, size) - ScreenFraction(b.position, size));
    if (Over(a) || Over(b)) {
      // Passes the position of the finger left behind, with distance 0, so that a listener can go
      // on panning from there.
      if (onDoubleTouchEnd.HasSubscribers())
        onDoubleTouchEnd.Raise(Over(a) ? b.position : a.position, 0.f);
    } else if (a.phase == TouchPhase::Began || b.phase == TouchPhase::Began) {
      if (onDoubleTouchBegin.HasSubscribers())
        onDoubleTouchBegin.Raise((a.position + b.position) * 0.5f, d);
    } else if (a.phase == TouchPhase::Moved || b.phase == TouchPhase::Moved) {
      if (onDoubleMoving.HasSubscribers()) onDoubleMoving.Raise(d);
    }
  } else if (touches.size() == 1) {
    const engine::Touch& t = touches[0];
    // A stationary touch matches no case and raises nothing.
    Event<Vec2>* e = t.phase == TouchPhase::Moved   ? &onSingleMoving
                     : t.phase == TouchPhase::Began ? &onSingleTouchBegin
                     : Over(t)                      ? &onSingleTouchEnd
                                                    : nullptr;
    if (e && e->HasSubscribers()) e->Raise(t.position);
  }
}

}  // namespace mossbay

#include "engine/core/type_registry.h"

namespace mossbay {

// Run-time state such as mDestPosition is not registered; OnStart derives it from the transform.
void RegisterCameraMoveZoomTypes() {
  engine::Types::Register<JXCameraMoveZoom>("JXCameraMoveZoom")
      .Base<engine::Behaviour>()
      .Field("GroundHeight", &JXCameraMoveZoom::GroundHeight)
      .Field("MoveRatio", &JXCameraMoveZoom::MoveRatio)
      .Field("ZoomInRatio", &JXCameraMoveZoom::ZoomInRatio)
      .Field("MoveSmoothness", &JXCameraMoveZoom::MoveSmoothness)
      .Field("MinCameraDis", &JXCameraMoveZoom::MinCameraDis)
      .Field("MaxCameraDis", &JXCameraMoveZoom::MaxCameraDis)
      .Field("GroundRegionPolys", &JXCameraMoveZoom::GroundRegionPolys)
      .Field("CanMove", &JXCameraMoveZoom::CanMove)
      .Field("CanZoom", &JXCameraMoveZoom::CanZoom)
      .Field("IsUiObstacle", &JXCameraMoveZoom::IsUiObstacle)
      .Field("ObstacleLayer", &JXCameraMoveZoom::ObstacleLayer);
  engine::Types::Register<JXGestureProcessor>("JXGestureProcessor")
      .Base<engine::Behaviour>()
      .Field("UIObstacle", &JXGestureProcessor::UIObstacle);
}

}  // namespace mossbay
