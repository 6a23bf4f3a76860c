// GameUtils' screen anchors: the screen's corners seen through the main camera (expected to be
// orthographic), off-screen placement beyond an edge or corner, and the nine-point grid of the
// best-hit search. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/value_types.h"

namespace mossbay {

// The nine places of the screen.
enum class AnchorType : std::int32_t {
  BottomLeft = 0,
  BottomRight = 1,
  TopRight = 2,
  Center = 3,
  Left = 4,
  Top = 5,
  Bottom = 6,
  Right = 7,
  TopLeft = 8,
};

namespace GameUtils {

// The main camera's world point for the screen's bottom-left (top-right) corner at depth 0, in
// obj's parent space when obj is given; none without a main camera. is2D has no effect.
std::optional<engine::Vec3> GetBottomLeft(const engine::Transform* obj = nullptr, bool is2D = true);
std::optional<engine::Vec3> GetTopRight(const engine::Transform* obj = nullptr, bool is2D = true);
// The world point at the fraction (x, y) of the screen; none without a main camera.
std::optional<engine::Vec2> GetScreenPoint2D(float x = 0.5f, float y = 0.5f);

// The local position that puts tf just beyond the screen at `anchor`, plus offset; written to
// tf when `set`. The margin is the diagonal d of width x height, so that the object stays
// hidden at any rotation: d world units when either is 0, else the world size of d screen
// pixels. ErrVector3 (nothing moved) for Center or without a main camera; an anchor outside
// 0..8 gives the offset alone. None for a null tf.
std::optional<engine::Vec3> SetTransformOutScreen2D(engine::Transform* tf, float width,
                                                    float height, AnchorType anchor,
                                                    engine::Vec3 offset = engine::Vec3{0},
                                                    bool set = true);
// Moves `parent` so that tf lands on its off-screen position at anchorScreen (margins of one
// diagonal, plus offset). Nothing for a null tf or parent or for Center; false (nothing moved)
// without a main camera, true otherwise.
bool SetTransformOutScreenByParent2D(const engine::Transform* tf, engine::Transform* parent,
                                     float width, float height, AnchorType anchorScreen,
                                     engine::Vec3 offset = engine::Vec3{0});

// Replaces `list` with center, then its left and right neighbours at distance.x when that is
// not 0, the upper and lower ones at distance.y when that is not 0, and the four corners when
// both are not 0: 1, 3 or 9 points. distance.z is ignored.
void Get9Position2D(engine::Vec3 center, engine::Vec3 distance, std::vector<engine::Vec3>& list);
void Get9Position2D(engine::Vec3 center, float length, float height,
                    std::vector<engine::Vec3>& list);

}  // namespace GameUtils
}  // namespace mossbay
