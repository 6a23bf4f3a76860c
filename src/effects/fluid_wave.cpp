/*
 * Builds a closed liquid mesh inside a container and moves its surface with ripples. OnStart fixes
 * the mesh size, traces the walls and writes the triangles once; OnUpdate then traces again if the
 * level changed, sums the ripples into surface heights, ages them and derives new normals. The
 * vertex array holds the surface centre, the rings from the inside out, the bottom rim and last
 * the bottom centre, and the index helpers S and E rely on that order.
 */
#include "src/effects/fluid_wave.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/effect_shaders.h"
#include "engine/render/mesh_renderer.h"
#include "src/effects/effect_queries.h"

namespace mossbay {

using engine::Vec2;
using engine::Vec3;

// The wave reaches a point d / MoveSpeed seconds late, and its height shrinks linearly with
// distance. With speed 5, range 1, damping 0.1 and frequency 3, a point 2.5 away at Time 1.5 has t
// 1, amplitude 0.75 and height 0.75 * sin(3), about 0.11.
float JXWaveInfo::CalcWaveDepth(float x, float z) const {
  const float d = glm::length(Vec2(x, z) - Position);
  // At the centre the front has arrived whatever the speed (0 / 0 would be no number).
  const float t = std::max(Time - (d > 0 ? d / MoveSpeed : 0.f), 0.f);
  float a = MaxRange;
  // A negative Duration never fades. Since t is the point's own delayed time, outer points begin
  // to fade later than the centre.
  if (Duration >= 0 && t > Duration) a -= (t - Duration) * DestoryDamping;
  return std::max(0.f, a - d * Damping) * std::sin(t * Frequency);
}

void JXFluidWave::SetBaseHeight(float height) {
  baseHeight_ = height;
  // The walls may slope, so a new level needs a new outline. UpdateLevel traces it on the next
  // update, once for however many changes came before.
  dirty_ = true;
}

void JXFluidWave::SetColor(engine::Color color) {
  color_ = color;
  // Before OnStart there is no material; the stored colour is applied when it is made.
  if (material_) material_->SetMainColor(color);
}

void JXFluidWave::SetSmoothValue(float value) {
  smooth_ = value;
  if (material_) material_->SetFloat("_Smooth", value);
}

void JXFluidWave::AddWaveInLocalPosition(Vec2 pos, float moveSpeed, float maxRange, float frequency,
                                         float damping, float duration, float destoryDamping,
                                         float destoryDelay) {
  const int cap = std::clamp(MaxWaveCount, 0, kMaxWaves);
  // When the list is full the new ripple is dropped and the running ones stay.
  if (static_cast<int>(waves_.size()) >= cap) return;
  JXWaveInfo w;
  w.MoveSpeed = moveSpeed;
  w.MaxRange = maxRange;
  w.Frequency = frequency;
  w.Damping = damping;
  w.Duration = duration;
  w.DestoryDamping = destoryDamping;
  w.DestoryDelay = destoryDelay;
  w.Position = pos;
  waves_.push_back(w);
}

void JXFluidWave::AddWaveInLocalPosition(Vec2 pos) {
  AddWaveInLocalPosition(pos, MoveSpeed, MaxRange, Frequency, Damping, Duration, DestoryDamping,
                         DestoryDelay);
}

void JXFluidWave::AddWaveInWorldPosition(Vec3 pos, float moveSpeed, float maxRange, float frequency,
                                         float damping, float duration, float destoryDamping,
                                         float destoryDelay) {
  const Vec3 local = transform()->InverseTransformPoint(pos);
  // Only local x and z are kept, since ripples spread in the liquid's own plane whatever the
  // height of the given point.
  AddWaveInLocalPosition({local.x, local.z}, moveSpeed, maxRange, frequency, damping, duration,
                         destoryDamping, destoryDelay);
}

void JXFluidWave::AddWaveInWorldPosition(Vec3 pos) {
  AddWaveInWorldPosition(pos, MoveSpeed, MaxRange, Frequency, Damping, Duration, DestoryDamping,
                         DestoryDelay);
}

// Returns, in local space, where p_ rays cast outward at local height h meet a wall. A ray that
// meets none ends at MaxRadius, so there is one point for each direction either way.
std::vector<Vec3> JXFluidWave::CalcEdgeRayTests(float h) const {
  std::vector<Vec3> out(static_cast<std::size_t>(p_));
  const Vec3 origin = transform()->TransformPoint({0, h, 0});
  for (int k = 0; k < p_; ++k) {
    // With 12 rays, ray 3 points at 1.57 radians, almost exactly along local z. The last point is
    // joined to the first by index, not by a repeated vertex.
    const float a = static_cast<float>(k) * 6.28f / static_cast<float>(p_);
    const Vec3 toward = transform()->TransformPoint({std::cos(a), h, std::sin(a)});
    const engine::Ray ray(origin, toward - origin);
    Vec3 end = ray.GetPoint(MaxRadius);
    for (const EffectRayHit& hit :
         EffectQueries::Current().RaycastAll(ray, MaxRadius, EdgeLayerMask)) {
      if (hit.object == sceneObject()) continue;  // the liquid is no wall
      // Hits come nearest first, so the first one that is not the liquid is the wall.
      end = hit.point;
      break;
    }
    out[static_cast<std::size_t>(k)] = transform()->InverseTransformPoint(end);
  }
  return out;
}

// Moves the centre and the rings only; the bottom keeps the shape OnStart gave it.
void JXFluidWave::UpdateLevel() {
  if (!dirty_) return;
  outline_ = CalcEdgeRayTests(baseHeight_);
  const Vec3 centre(0, baseHeight_, 0);
  vertices_[0] = centre;
  for (int r = 1; r <= c_; ++r) {
    const float t = static_cast<float>(r) / static_cast<float>(c_);
    // Ring r lies r / c_ of the way out: of 15 rings the third is at 0.2, and the last falls
    // exactly on the outline.
    for (int k = 0; k < p_; ++k) vertices_[S(r - 1, k)] = centre + (outline_[k] - centre) * t;
  }
  mesh_->SetVertices(vertices_);
  dirty_ = false;
  float minX = std::numeric_limits<float>::infinity(), maxX = -minX, minZ = minX, maxZ = -minX;
  for (const Vec3& o : outline_) {
    minX = std::min(minX, o.x), maxX = std::max(maxX, o.x);
    minZ = std::min(minZ, o.z), maxZ = std::max(maxZ, o.z);
  }
  hasTouchArea_ = true;
  touchSize_ = {maxX - minX, 0, maxZ - minZ};
  touchCenter_ = {(maxX + minX) / 2, baseHeight_, (maxZ + minZ) / 2};
}

void JXFluidWave::BuildIndices() {
  const int n = p_ * (c_ + 1) + 2;
  indices_.clear();
  // Two fans take 3 * p_ indices each, the c_ - 1 gaps between rings 6 * p_ each and the side wall
  // 6 * p_. With 12 and 15 that makes 1152 indices over 194 vertices.
  indices_.reserve(static_cast<std::size_t>((6 * c_ + 6) * p_));
  auto tri = [&](int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); };
  // Listing the next point before the current one turns the face up; the bottom fan uses the
  // opposite order to face down.
  for (int k = 0; k < p_; ++k) tri(0, S(0, (k + 1) % p_), S(0, k));
  for (int r = 0; r <= c_ - 2; ++r) {
    for (int k = 0; k < p_; ++k) {
      const int k1 = (k + 1) % p_;
      tri(S(r, k), S(r + 1, k1), S(r + 1, k));
      tri(S(r, k), S(r, k1), S(r + 1, k1));
    }
  }
  for (int k = 0; k < p_; ++k) tri(n - 1, E(k), E((k + 1) % p_));
  // The wall reuses the outermost ring as its upper edge, so it follows the ripples without a gap.
  for (int k = 0; k < p_; ++k) {
    const int k1 = (k + 1) % p_;
    tri(E(k), S(c_ - 1, k), E(k1));
    tri(S(c_ - 1, k), S(c_ - 1, k1), E(k1));
  }
}

void JXFluidWave::OnStart() {
  dirty_ = true;
  // S and E compute with p_ and c_, so these are set before any vertex is addressed. Later changes
  // to the public settings do not alter the built mesh.
  p_ = std::clamp(Precision, 3, kMaxPrecision);
  c_ = std::clamp(PrecisionCircle, 1, kMaxPrecisionCircle);
  if (p_ != Precision || c_ != PrecisionCircle)
    engine::Log::Error("JXFluidWave: Precision and PrecisionCircle are kept to 3.." +
                           std::to_string(kMaxPrecision) + " and 1.." +
                           std::to_string(kMaxPrecisionCircle),
                       sceneObject());
  auto* renderer = sceneObject()->GetOrAddComponent<engine::MeshRenderer>();
  mesh_ = std::make_shared<engine::Mesh>();
  mesh_->SetName("Fluid");
  material_ = std::make_shared<engine::Material>(engine::EffectShaderNames::kFluid);
  material_->SetBlend(engine::BlendMode::Alpha);
  material_->SetRenderQueue(engine::kQueueTransparent);
  material_->SetMainColor(color_);
  material_->SetFloat("_Smooth", smooth_);
  renderer->SetMesh(mesh_);
  renderer->SetMaterial(material_);
  const int n = p_ * (c_ + 1) + 2;
  vertices_.assign(static_cast<std::size_t>(n), Vec3(0));
  // UpdateNormals rewrites only the surface entries, so the bottom vertices keep this value.
  normals_.assign(static_cast<std::size_t>(n), Vec3(0, 1, 0));
  colors_.assign(static_cast<std::size_t>(n), engine::Color{1, 1, 1, 1});
  // Needs the mesh and the sized vertex array from above; dirty_ was set at the start so that it
  // does not return early.
  UpdateLevel();
  // A second trace at height 0 lets the bottom differ from the surface outline, as in a container
  // that narrows downward.
  const std::vector<Vec3> bottom = CalcEdgeRayTests(0);
  for (int k = 0; k < p_; ++k) vertices_[E(k)] = {bottom[k].x, 0, bottom[k].z};
  vertices_[n - 1] = Vec3(0);
  BuildIndices();
  mesh_->SetVertices(vertices_);
  mesh_->SetColors(colors_);
  mesh_->SetNormals(normals_);
  mesh_->SetTriangles(indices_);
  started_ = true;
}

void JXFluidWave::UpdateNormals() {
  const Vec3 centre = vertices_[0];
  Vec3 sum(0);
  // A cross product's length grows with the triangle's area, so larger neighbours weigh more in
  // the sum.
  for (int k = 0; k < p_; ++k)
    sum += glm::cross(vertices_[S(0, (k + 1) % p_)] - centre, vertices_[S(0, k)] - centre);
  normals_[0] = glm::length(sum) > 0 ? glm::normalize(sum) : Vec3(0, 1, 0);
  for (int r = 0; r < c_; ++r) {
    for (int k = 0; k < p_; ++k) {
      const Vec3 v = vertices_[S(r, k)];
      const Vec3 next = vertices_[S(r, (k + 1) % p_)] - v;
      const Vec3 prev = vertices_[S(r, (k + p_ - 1) % p_)] - v;
      const Vec3 inner = (r == 0 ? vertices_[0] : vertices_[S(r - 1, k)]) - v;
      // The outermost ring takes the bottom rim as its outer neighbour, which tilts its normals
      // outward toward the wall.
      const Vec3 outer = (r == c_ - 1 ? vertices_[E(k)] : vertices_[S(r + 1, k)]) - v;
      const Vec3 n = glm::cross(next, outer) + glm::cross(outer, prev) + glm::cross(prev, inner) +
                     glm::cross(inner, next);
      // A zero sum cannot be normalised, so collapsed neighbours fall back to straight up.
      normals_[S(r, k)] = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
    }
  }
}

void JXFluidWave::OnUpdate() {
  // Until OnStart has run, the vertex array is empty and there is no mesh.
  if (!started_) return;
  UpdateLevel();
  // Index p_ * c_ is the last vertex of the outermost ring, so the bottom is left out.
  for (int i = 0; i <= p_ * c_; ++i) {
    Vec3& v = vertices_[static_cast<std::size_t>(i)];
    // Each height is summed afresh from the base level, so nothing accumulates between frames; the
    // result is kept from sinking below the bottom at 0.
    float h = baseHeight_;
    for (const JXWaveInfo& w : waves_) h += w.CalcWaveDepth(v.x, v.z);
    v.y = std::max(0.f, h);
  }
  mesh_->SetVertices(vertices_);
  const float dt = engine::Time::DeltaTime();
  for (JXWaveInfo& w : waves_) w.Time += dt;
  // Removes at most one ripple a frame, searching from the newest. With Duration 1 and
  // DestoryDelay 6 a ripple goes once it is 7 seconds old; one with a negative Duration stays.
  for (auto it = waves_.rbegin(); it != waves_.rend(); ++it) {
    if (it->Duration >= 0 && it->Time > it->Duration &&
        it->Time - it->Duration >= it->DestoryDelay) {
      // A reverse iterator's base lies one element further on, so stepping once more gives this
      // ripple. The erase invalidates the iterator, hence the break.
      waves_.erase(std::next(it).base());
      break;
    }
  }
  UpdateNormals();
  mesh_->SetNormals(normals_);
  if (IsDebug) engine::Log::Info("Wave Count: " + std::to_string(waves_.size()), sceneObject());
}

void JXFluidWave::OnPress(const engine::MessageArg& arg) {
  const bool* pressed = std::get_if<bool>(&arg);
  if (!pressed || !*pressed) return;
  engine::Camera* cam = engine::Camera::Main();
  if (!cam) {
    engine::Log::Warning("JXFluidWave: there is no main camera for a press", sceneObject());
    return;
  }
  const Vec2 screen = engine::Input::TouchCount() > 0 ? engine::Input::Touches().front().position
                                                      : engine::Input::MousePosition();
  const auto hits = EffectQueries::Current().RaycastAll(cam->ScreenPointToRay(Vec3(screen, 0)),
                                                        std::numeric_limits<float>::infinity(), -1);
  // Only the nearest hit counts, so anything in front of the liquid takes the press. The queries
  // must be able to hit the liquid's own object.
  if (hits.empty() || hits.front().object != sceneObject()) return;
  AddWaveInWorldPosition(hits.front().point);
  // Raised for every press that lands on the liquid, also when the full list took no new ripple.
  OnTouch.Raise(this);
}

void JXFluidWave::OnDestroy() {
  // Both are null if the component is destroyed before OnStart.
  if (mesh_) engine::DestroyAsset(mesh_);
  if (material_) engine::DestroyAsset(material_);
}

void RegisterFluidWaveType() {
  // BaseHeight, Color and SmoothValue name private members, reached as a friend and without their
  // setters; OnStart reads them when it builds the mesh and material.
  engine::Types::Register<JXFluidWave>("JXFluidWave")
      .Base<engine::Behaviour>()
      .Field("MoveSpeed", &JXFluidWave::MoveSpeed)
      .Field("MaxRange", &JXFluidWave::MaxRange)
      .Field("Frequency", &JXFluidWave::Frequency)
      .Field("Duration", &JXFluidWave::Duration)
      .Field("Damping", &JXFluidWave::Damping)
      .Field("DestoryDamping", &JXFluidWave::DestoryDamping)
      .Field("DestoryDelay", &JXFluidWave::DestoryDelay)
      .Field("MaxRadius", &JXFluidWave::MaxRadius)
      .Field("Precision", &JXFluidWave::Precision)
      .Field("PrecisionCircle", &JXFluidWave::PrecisionCircle)
      .Field("IsDebug", &JXFluidWave::IsDebug)
      .Field("MaxWaveCount", &JXFluidWave::MaxWaveCount)
      .Field("EdgeLayerMask", &JXFluidWave::EdgeLayerMask)
      .Field("BaseHeight", &JXFluidWave::baseHeight_)
      .Field("Color", &JXFluidWave::color_)
      .Field("SmoothValue", &JXFluidWave::smooth_)
      .Message("OnPress", &JXFluidWave::OnPress);
}

}  // namespace mossbay
