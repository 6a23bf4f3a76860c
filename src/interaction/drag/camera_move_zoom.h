// Pan and pinch zoom of a perspective camera looking down at a horizontal ground plane: one
// finger drags the ground, two fingers move the camera along its view while the ground under
// the pinch centre stays put. The distance to the ground is clamped, the view centre kept
// inside a ground polygon, and touches that start on UI or an obstacle layer are ignored until
// every finger is up. The camera glides toward its destination every frame.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/value_types.h"
#include "engine/render/camera.h"
#include "src/foundation/core/event.h"

namespace mossbay {

class JXCameraMoveZoom;
using EventZoomInOut = Event<JXCameraMoveZoom*, float>;

class JXCameraMoveZoom : public engine::Behaviour {
 public:
  EventZoomInOut OnZoom;
  float GroundHeight = 0;
  float MoveRatio = -1;
  float ZoomInRatio = 1;
  float MoveSmoothness = 1;
  float MinCameraDis = 10;
  float MaxCameraDis = 50;
  std::vector<engine::Vec2> GroundRegionPolys;  // (x, z) on the ground
  bool CanMove = true;
  bool CanZoom = true;
  bool IsUiObstacle = true;
  int ObstacleLayer = 0;

  void Pause() { mPause = true; }
  void Play(bool needSavePos);
  void SavePosition();
  void FixPositionToDest();
  void MoveToTarget(engine::Vec3 target, engine::Vec2 anchor = {0.5f, 0.5f});
  void LimitTargetInViewPortRegion(engine::Vec3 target, engine::Vec2 min, engine::Vec2 max);
  void SetCameraDisToGround(float d);

  void OnSingleTouchBegin(engine::Vec2 point) { mLastScreenPos = point; }
  void OnSingleMoving(engine::Vec2 point) { PanStep(point); }
  void OnSingleTouchEnd(engine::Vec2) {}
  void OnDoubleTouchBegin(engine::Vec2 centre, float distance);
  void OnDoubleMoving(float distance) { ZoomStep(distance); }
  void OnDoubleTouchEnd(engine::Vec2 point, float) { mLastScreenPos = point; }

  engine::Vec3 destination() const { return mDestPosition; }
  bool paused() const { return mPause; }
  bool obstacleTouched() const { return mIsObstacleTouched; }

  void OnStart() override;
  void OnUpdate() override;

  // Where the ray meets the ground in front of the camera; false (and the zero point) when it
  // does not.
  bool GroundHit(const engine::Ray& ray, engine::Vec3* hit) const;
  // The clamp of a camera position's distance to the ground along the view direction.
  engine::Vec3 ClampDistance(engine::Vec3 p, engine::Vec3 forward) const;

 private:
  engine::Camera* Cam();
  bool ScreenHit(engine::Camera& cam, engine::Vec2 screen, engine::Vec3* hit) const;
  void TouchStep();
  bool ObstacleGate();
  void PanStep(engine::Vec2 q);
  void ZoomStep(float d);
  void RegionLimit();

  // Puts the camera at the destination for the duration of one query.
  class AtDestination;

  engine::Vec3 mDestPosition{0};
  engine::Vec2 mLastScreenPos{0};
  engine::Vec3 mLastHitGroundPos{0};
  bool mLastHitValid = false;
  float m2PointDistance = 0;
  bool mIsObstacleTouched = false;
  bool mPause = false;
  bool mNoCameraLogged = false;
};

// A touch-gesture source with the same UI obstacle gate, raising single and double touch
// begin, move and end events.
class JXGestureProcessor : public engine::Behaviour {
 public:
  Event<engine::Vec2> onSingleTouchBegin, onSingleMoving, onSingleTouchEnd;
  Event<engine::Vec2, float> onDoubleTouchBegin, onDoubleTouchEnd;
  Event<float> onDoubleMoving;
  bool UIObstacle = true;

  void OnUpdate() override;

 private:
  bool mIsObstacleTouched = false;
};

void RegisterCameraMoveZoomTypes();

}  // namespace mossbay
