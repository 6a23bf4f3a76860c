// JXScratchRender: one swipe trail, a polyline of at most 12 points in normalised screen space
// (0..1 on both axes) drawn as coloured triangles in immediate mode: widest at its newest end,
// tapering to the tail, with a pointed head pushed forward along the last direction. It dies
// out by dropping its oldest point once per interval. The trail controller owns these. Its
// effect is a scene object whose activity stands for emission.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/value_types.h"
#include "engine/render/material.h"

namespace engine {
class SceneObject;
}

namespace mossbay {

struct ScratchVer {
  engine::Vec3 Vertexes{0};
  engine::Color Color{1, 1, 1, 1};
};

class JXScratchRender {
 public:
  static constexpr std::int32_t MaxIndex = 12;
  static constexpr std::int32_t kNoFinger = std::numeric_limits<std::int32_t>::min();

  JXScratchRender();

  bool IsUsed() const { return isUsed_; }
  void SetIsUsed(bool used) { isUsed_ = used; }
  std::int32_t Tag() const { return tag_; }
  void SetTag(std::int32_t tag) { tag_ = tag; }
  const engine::Ref<engine::SceneObject>& Effect() const { return effect_; }
  void SetEffect(engine::Ref<engine::SceneObject> effect) { effect_ = std::move(effect); }
  // Switches the effect's emission (its object's activity); nothing without an effect.
  void SetEmission(bool on);

  void SetProperties(std::shared_ptr<engine::Material> mat, float with, float forwardLength,
                     engine::Color bottomColor, engine::Color topColor, engine::Color midColor,
                     float zvalue, float dieoutTime, float minWith);
  void AddNewPoint(engine::Vec2 point);
  void AddScratch(engine::Vec2 star, engine::Vec2 end);
  void Clear();
  bool CanRender() const { return mLastIndex > 2; }
  // Draws into the active render target and runs the die-out step; nothing with under 3 points.
  void Render();

  // Fills the vertex buffer from the points; the number of vertices written.
  int BuildVertices();
  const std::vector<ScratchVer>& vertices() const { return mVertexes; }
  const std::vector<engine::Vec2>& points() const { return mPaths; }

  float mScratchWith = 1;
  engine::Color mTopColor{1, 1, 1, 1};
  engine::Color mMidColor{1, 0, 0, 1};
  engine::Color mBottomColor{1, 1, 1, 1};
  float mForwardLength = 10;
  std::int32_t mLastIndex = 0;
  std::shared_ptr<engine::Material> mMaterial;
  float mZValue = 0;
  float mMinWith = 0.001f;
  float mDieoutTime = 0;
  float mDieoutTimeRec = 0;

 private:
  bool isUsed_ = false;
  std::int32_t tag_ = kNoFinger;
  engine::Ref<engine::SceneObject> effect_;
  std::vector<ScratchVer> mVertexes;
  std::vector<engine::Vec2> mPaths;
  std::vector<engine::Vec2> mTempPoints;  // upper edges, then lower edges
  int vertexCount_ = 0;
};

}  // namespace mossbay
