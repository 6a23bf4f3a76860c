/*
 * Keeps a bounded list of points and rebuilds the trail's triangles from it at each draw. Points
 * arrive singly through AddNewPoint or as a whole line through AddScratch; Render has
 * BuildVertices fill the vertex buffer, sends that to immediate mode and then ages the list.
 * mLastIndex must equal the size of mPaths after each change, because BuildVertices indexes the
 * points by it.
 */
#include "src/effects/scratch_render.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/immediate.h"

namespace mossbay {
namespace {

using engine::Color;
using engine::Vec2;

// A zero vector stays zero instead of being divided by zero, so repeated points give collapsed
// triangles rather than NaN positions.
Vec2 Unit(Vec2 v) {
  const float l = glm::length(v);
  return l > 0 ? v / l : Vec2(0);
}

// A quarter turn about the view axis.
Vec2 Normal(Vec2 d) {
  return {-d.y, d.x};
}

Color Average(Color a, Color b) {
  return {0.5f * a.r + 0.5f * b.r, 0.5f * a.g + 0.5f * b.g, 0.5f * a.b + 0.5f * b.b,
          0.5f * a.a + 0.5f * b.a};
}

}  // namespace

JXScratchRender::JXScratchRender() {
  // BuildVertices writes 12 * (n - 2) vertices for n points: 120 at 12 points, which fits these
  // 144. The square does not cover smaller limits: 9 points would need 84 but get 81.
  mVertexes.resize(static_cast<std::size_t>(MaxIndex) * MaxIndex);
  mPaths.reserve(MaxIndex);
  mTempPoints.resize(static_cast<std::size_t>(MaxIndex) * 2);
}

void JXScratchRender::SetEmission(bool on) {
  if (engine::SceneObject* o = effect_.get()) o->SetActive(on);
}

void JXScratchRender::SetProperties(std::shared_ptr<engine::Material> mat, float with,
                                    float forwardLength, Color bottomColor, Color topColor,
                                    Color midColor, float zvalue, float dieoutTime, float minWith) {
  mMaterial = std::move(mat);
  mScratchWith = with;
  mForwardLength = forwardLength;
  mBottomColor = bottomColor;
  mTopColor = topColor;
  mMidColor = midColor;
  mZValue = zvalue;
  mDieoutTime = dieoutTime;
  mMinWith = minWith;
}

void JXScratchRender::AddNewPoint(Vec2 point) {
  // Dropping the oldest point first keeps the count within MaxIndex, which the fixed buffers rely
  // on.
  if (static_cast<std::int32_t>(mPaths.size()) >= MaxIndex) mPaths.erase(mPaths.begin());
  mPaths.push_back(point);
  mLastIndex = static_cast<std::int32_t>(mPaths.size());
}

void JXScratchRender::AddScratch(Vec2 star, Vec2 end) {
  isUsed_ = false;
  Clear();
  const Vec2 dir = Unit(end - star);
  // Twelve points span eleven gaps, so i = 11 lands on the end: a length of 1.1 gives steps of
  // 0.1.
  const float step = glm::length(end - star) / static_cast<float>(MaxIndex - 1);
  for (int i = 0; i < MaxIndex; ++i) AddNewPoint(star + dir * (static_cast<float>(i) * step));
}

void JXScratchRender::Clear() {
  mLastIndex = 0;
  mPaths.clear();
  SetEmission(false);
}

int JXScratchRender::BuildVertices() {
  const int n = mLastIndex;
  vertexCount_ = 0;
  if (n < 3) return 0;
  const std::vector<Vec2>& p = mPaths;
  Vec2* upper = mTempPoints.data();
  Vec2* lower = mTempPoints.data() + MaxIndex;
  for (int i = 1; i <= n - 2; ++i) {
    const Vec2 q = Normal(Unit(p[i + 1] - p[i]));
    // The half-width grows with the index: with mScratchWith at 0.12, point 1 gets 0.01 and point
    // 10 gets 0.1. mMinWith keeps the tail from vanishing.
    const float h = std::max(static_cast<float>(i) / MaxIndex * mScratchWith, mMinWith);
    upper[i] = p[i] + q * h;
    lower[i] = p[i] - q * h;
  }
  const Vec2 head = p[n - 1] + Unit(p[n - 1] - p[n - 2]) * mForwardLength;
  const Color A = Average(mTopColor, mBottomColor), M = mMidColor, T = mTopColor, B = mBottomColor;
  auto put = [&](Vec2 v, Color c) {
    mVertexes[vertexCount_++] = ScratchVer{engine::Vec3(v, mZValue), c};
  };
  auto tri = [&](Vec2 a, Color ca, Vec2 b, Color cb, Vec2 c, Color cc) {
    put(a, ca);
    put(b, cb);
    put(c, cc);
  };
  tri(p[0], A, p[1], M, upper[1], T);
  for (int i = 1; i <= n - 3; ++i) {
    tri(p[i], M, p[i + 1], M, upper[i], T);
    tri(upper[i], T, upper[i + 1], T, p[i + 1], M);
  }
  // The last point itself is not a corner; the pushed-out head replaces it and closes both sides.
  tri(p[n - 2], M, head, A, upper[n - 2], T);
  tri(p[n - 2], M, head, A, lower[n - 2], B);
  for (int i = 1; i <= n - 3; ++i) {
    tri(p[i], M, p[i + 1], M, lower[i], B);
    tri(lower[i], B, lower[i + 1], B, p[i + 1], M);
  }
  tri(p[0], A, p[1], M, lower[1], B);
  return vertexCount_;
}

void JXScratchRender::Render() {
  if (mLastIndex <= 2) return;
  const int count = BuildVertices();
  if (mMaterial) {
    using engine::Immediate;
    engine::Immediate::SetPass(*mMaterial);  // one pass per material in this renderer
    Immediate::PushMatrix();
    Immediate::LoadOrtho();
    Immediate::Begin(engine::ImmediatePrimitive::Triangles);
    for (int i = 0; i < count; ++i) {
      Immediate::SetColor(mVertexes[i].Color);
      Immediate::Vertex(mVertexes[i].Vertexes);
    }
    Immediate::End();
    Immediate::PopMatrix();
  }
  // Ageing runs even without a material. A call drops at most one point, however long the frame
  // was, and the surplus time is discarded.
  mDieoutTimeRec += engine::Time::DeltaTime();
  if (mDieoutTimeRec >= mDieoutTime) {
    mDieoutTimeRec = 0;
    if (!mPaths.empty()) mPaths.erase(mPaths.begin());
    mLastIndex = static_cast<std::int32_t>(mPaths.size());
  }
}

}  // namespace mossbay
