/*
 * Finds the screen's edges in world or parent space and computes positions beyond them. Two
 * opposite corners are unprojected through the main camera, EdgesFor turns them into four edges in
 * the parent's space, and OutsidePoint picks a point past the wanted edge or corner for the two
 * placement functions. The camera and screen size are read again on each call, so a resize needs
 * no reset. Get9Position2D stands apart as plain arithmetic without a camera.
 */
#include "src/scripting/utils/game_utils_screen.h"

#include <cmath>

#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "src/scripting/utils/game_utils_objects.h"
#include "src/scripting/utils/game_utils_types.h"

namespace mossbay::GameUtils {

namespace {

using engine::Camera;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

Vec3 WorldBottomLeft(const Camera& cam) {
  return cam.ScreenToWorldPoint({0, 0, 0});
}

Vec3 WorldTopRight(const Camera& cam) {
  return cam.ScreenToWorldPoint({static_cast<float>(engine::Screen::Width()),
                                 static_cast<float>(engine::Screen::Height()), 0});
}

// The screen's edges in tf's parent space.
struct Edges {
  float left, bottom, right, top;
};

// Two corners describe all four edges only while the parent's axes run parallel to the screen's
// and are not mirrored.
Edges EdgesFor(const Camera& cam, const Transform* tf) {
  const Vec3 bl = World2Location(tf, WorldBottomLeft(cam));
  const Vec3 tr = World2Location(tf, WorldTopRight(cam));
  return {bl.x, bl.y, tr.x, tr.y};
}

// The point beyond `anchor` with margins mx and my; the axis an edge anchor leaves free is 0,
// and so are both for a value outside the enumeration.
Vec3 OutsidePoint(const Edges& e, AnchorType anchor, float mx, float my) {
  // A positive margin points away from the screen on every side: edges at -8 and 8 with mx 2 give
  // -10 and 10.
  const float left = e.left - mx, right = e.right + mx;
  const float bottom = e.bottom - my, top = e.top + my;
  switch (anchor) {
    case AnchorType::BottomLeft:
      return {left, bottom, 0};
    case AnchorType::BottomRight:
      return {right, bottom, 0};
    case AnchorType::TopRight:
      return {right, top, 0};
    case AnchorType::Left:
      return {left, 0, 0};
    case AnchorType::Top:
      return {0, top, 0};
    case AnchorType::Bottom:
      return {0, bottom, 0};
    case AnchorType::Right:
      return {right, 0, 0};
    case AnchorType::TopLeft:
      return {left, top, 0};
    case AnchorType::Center:
      break;
  }
  return Vec3{0};
}

// 3 by 4 gives 5. When one size is 0 the result is the other's magnitude.
float Diagonal(float width, float height) {
  return std::sqrt(width * width + height * height);
}

}  // namespace

std::optional<Vec3> GetBottomLeft(const Transform* obj, bool) {
  const Camera* cam = Camera::Main();
  if (!cam) return std::nullopt;
  return World2Location(obj, WorldBottomLeft(*cam));
}

std::optional<Vec3> GetTopRight(const Transform* obj, bool) {
  const Camera* cam = Camera::Main();
  if (!cam) return std::nullopt;
  return World2Location(obj, WorldTopRight(*cam));
}

std::optional<Vec2> GetScreenPoint2D(float x, float y) {
  const Camera* cam = Camera::Main();
  if (!cam) return std::nullopt;
  const Vec3 bl = WorldBottomLeft(*cam);
  const Vec3 tr = WorldTopRight(*cam);
  // The fractions are not clamped: with corners at x -8 and 8, 0.5 gives 0 and 1.25 gives 12,
  // beyond the right edge.
  return Vec2{bl.x + (tr.x - bl.x) * x, bl.y + (tr.y - bl.y) * y};
}

std::optional<Vec3> SetTransformOutScreen2D(Transform* tf, float width, float height,
                                            AnchorType anchor, Vec3 offset, bool set) {
  if (!tf) return std::nullopt;
  const Camera* cam = Camera::Main();
  // ErrVector3 is returned inside the optional, so a caller must compare the value as well as test
  // for an empty result.
  if (anchor == AnchorType::Center || !cam) return ErrVector3;
  const float d = Diagonal(width, height);
  float mx = d, my = d;
  if (width != 0 && height != 0) {
    // d counts as screen pixels here: the margin is the world extent of d pixels, measured from
    // the screen's corner so that it does not depend on where the camera stands.
    const Vec3 extent = cam->ScreenToWorldPoint({d, d, 0}) - WorldBottomLeft(*cam);
    // For an orthographic view 10 units high on a screen of 1000 pixels, a d of 100 gives a margin
    // of 1 unit.
    mx = extent.x;
    my = extent.y;
  }
  // OutsidePoint leaves z at 0, so the local z written to tf is offset.z and not the one it had.
  const Vec3 p = OutsidePoint(EdgesFor(*cam, tf), anchor, mx, my) + offset;
  if (set) tf->SetLocalPosition(p);
  return p;
}

bool SetTransformOutScreenByParent2D(const Transform* tf, Transform* parent, float width,
                                     float height, AnchorType anchorScreen, Vec3 offset) {
  if (!tf || !parent || anchorScreen == AnchorType::Center) return true;
  const Camera* cam = Camera::Main();
  if (!cam) return false;
  const float d = Diagonal(width, height);
  // The margin is d itself here, without the pixel conversion of SetTransformOutScreen2D, so equal
  // sizes can give different margins in the two functions.
  const Vec3 target = OutsidePoint(EdgesFor(*cam, tf), anchorScreen, d, d) + offset;
  // The parent is shifted by the gap between the target and tf's local position: tf at x 2, target
  // 12 and parent 5 move the parent to 15. The gap in z is carried over too, and tf itself is not
  // written.
  parent->SetLocalPosition(parent->localPosition() + (target - tf->localPosition()));
  return true;
}

void Get9Position2D(Vec3 center, Vec3 distance, std::vector<Vec3>& list) {
  // center is a copy, so it may come from the very list that is emptied here.
  list.clear();
  const float dx = distance.x, dy = distance.y;
  list.push_back(center);
  if (dx != 0) {
    list.push_back(center + Vec3{-dx, 0, 0});
    list.push_back(center + Vec3{dx, 0, 0});
  }
  if (dy != 0) {
    list.push_back(center + Vec3{0, dy, 0});
    list.push_back(center + Vec3{0, -dy, 0});
  }
  // With either distance 0 the corners would coincide with points already listed, so the test
  // keeps every point unique.
  if (dx != 0 && dy != 0) {
    list.push_back(center + Vec3{-dx, dy, 0});
    list.push_back(center + Vec3{dx, dy, 0});
    list.push_back(center + Vec3{dx, -dy, 0});
    list.push_back(center + Vec3{-dx, -dy, 0});
  }
}

void Get9Position2D(Vec3 center, float length, float height, std::vector<Vec3>& list) {
  Get9Position2D(center, Vec3{length, height, 0}, list);
}

}  // namespace mossbay::GameUtils
