/*
 * Answers the effects' ray questions by testing renderers directly. RaycastAll walks the enabled
 * renderers and tests each against its mesh triangles or, lacking those, its world box, then sorts
 * what was hit by distance. ScreenPointHits works through whichever RaycastAll the object in use
 * provides. Current and Install share one state, in which the physics queries stand by for as long
 * as nothing is installed.
 */
#include "src/effects/effect_queries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "src/effects/physics_queries.h"

namespace mossbay {
namespace {

using engine::Vec2;
using engine::Vec3;

struct QueryState {
  std::unique_ptr<EffectQueries> installed;
  PhysicsQueries fallback;
};

QueryState& S() {
  return engine::StaticReset::Hold([] { return QueryState{}; });
}

// Entry distance of the ray into the box; none when it misses, or starts inside.
bool RayBox(const engine::Ray& ray, const engine::Bounds& b, float* distance) {
  const Vec3 lo = b.min(), hi = b.max();
  // Starting at 0 rejects boxes behind the origin. Along x, a box from 2 to 4 seen from 0 with
  // direction 2 gives t0 1 and t1 2, so the ray enters at 1.
  float tmin = 0, tmax = std::numeric_limits<float>::infinity();
  bool inside = true;
  for (int a = 0; a < 3; ++a) {
    const float o = ray.origin[a], d = ray.direction[a];
    if (o < lo[a] || o > hi[a]) inside = false;
    // A ray parallel to this pair of faces never crosses them, and dividing by d would give
    // infinity or no number. It either runs between them all the way or misses.
    if (std::abs(d) < 1e-12f) {
      if (o < lo[a] || o > hi[a]) return false;
      continue;
    }
    float t0 = (lo[a] - o) / d, t1 = (hi[a] - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    tmin = std::max(tmin, t0);
    tmax = std::min(tmax, t1);
    if (tmin > tmax) return false;
  }
  if (inside) return false;
  *distance = tmin;
  return true;
}

// Moller and Trumbore: the distance and barycentric weights of a hit on one triangle.
bool RayTriangle(Vec3 o, Vec3 d, Vec3 a, Vec3 b, Vec3 c, float* t, float* u, float* v) {
  const Vec3 e1 = b - a, e2 = c - a;
  const Vec3 p = glm::cross(d, e2);
  const float det = glm::dot(e1, p);
  // Near zero the ray runs parallel to the triangle or the triangle has no area. Taking the
  // absolute value lets both faces be hit.
  if (std::abs(det) < 1e-12f) return false;
  const float inv = 1 / det;
  const Vec3 s = o - a;
  *u = glm::dot(s, p) * inv;
  if (*u < 0 || *u > 1) return false;
  const Vec3 q = glm::cross(s, e1);
  *v = glm::dot(d, q) * inv;
  if (*v < 0 || *u + *v > 1) return false;
  *t = glm::dot(e2, q) * inv;
  return *t >= 0;
}

// The nearest hit on the mesh's triangles, in world units, with its texture coordinate.
bool RayMesh(const engine::Ray& ray, const engine::MeshRenderer& r, EffectRayHit* hit) {
  const engine::Mesh& mesh = *r.mesh();
  const engine::Mat4 toLocal = r.transform()->worldToLocal();
  const engine::Mat4 toWorld = r.transform()->localToWorld();
  // The point takes w 1 and the direction w 0, so translation moves only the point. The direction
  // is not normalised again, which keeps t the same parameter in local and world space.
  const Vec3 o = Vec3(toLocal * engine::Vec4(ray.origin, 1));
  const Vec3 d = Vec3(toLocal * engine::Vec4(ray.direction, 0));
  const auto& verts = mesh.vertices();
  const auto& uvs = mesh.uv();
  bool found = false;
  float best = std::numeric_limits<float>::infinity();
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& tris = mesh.GetTriangles(s);
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      const std::uint32_t ia = tris[i], ib = tris[i + 1], ic = tris[i + 2];
      if (ia >= verts.size() || ib >= verts.size() || ic >= verts.size()) continue;
      float t, u, v;
      if (!RayTriangle(o, d, verts[ia], verts[ib], verts[ic], &t, &u, &v) || t >= best) continue;
      best = t;
      found = true;
      const Vec3 local = o + d * t;
      hit->point = Vec3(toWorld * engine::Vec4(local, 1));
      hit->distance = glm::length(hit->point - ray.origin);
      if (uvs.size() == verts.size()) {
        // The first corner gets what u and v leave over: u 0.25 and v 0.5 weigh the corners 0.25,
        // 0.25 and 0.5.
        hit->uv = uvs[ia] * (1 - u - v) + uvs[ib] * u + uvs[ic] * v;
      }
    }
  }
  return found;
}

}  // namespace

bool EffectQueries::ScreenPointHits(const engine::Camera& camera, Vec2 screen,
                                    const engine::SceneObject& target) {
  const engine::Ray ray = camera.ScreenPointToRay(Vec3(screen, 0));
  // The mask -1 has every layer bit set, and all hits are searched, so an object in front does not
  // hide the target.
  for (const EffectRayHit& h : RaycastAll(ray, std::numeric_limits<float>::infinity(), -1)) {
    if (h.object == &target) return true;
  }
  return false;
}

EffectQueries& EffectQueries::Current() {
  QueryState& s = S();
  return s.installed ? *s.installed : s.fallback;
}

void EffectQueries::Install(std::unique_ptr<EffectQueries> queries) {
  // The previous queries are destroyed here, so a reference obtained from Current must not be kept
  // across this call.
  S().installed = std::move(queries);
}

std::vector<EffectRayHit> RendererBoundsQueries::RaycastAll(const engine::Ray& ray,
                                                            float maxDistance,
                                                            std::int32_t layerMask) {
  std::vector<EffectRayHit> hits;
  for (engine::Renderer* r : engine::FindAllOfType<engine::Renderer>()) {
    if (!r->IsActiveAndEnabled()) continue;
    engine::SceneObject* o = r->sceneObject();
    // Layer 5 tests the bit of value 32. Masking with 31 keeps the shift within the 32 bits.
    if (!(static_cast<std::uint32_t>(layerMask) & (1u << (o->layer() & 31)))) continue;
    EffectRayHit hit;
    hit.object = o;
    auto* mr = dynamic_cast<engine::MeshRenderer*>(r);
    if (mr && mr->mesh() && !mr->mesh()->GetTriangles(0).empty()) {
      if (!RayMesh(ray, *mr, &hit)) continue;
      hit.meshSurface = true;
    } else {
      float t = 0;
      if (!RayBox(ray, r->bounds(), &t)) continue;
      hit.distance = t;
      hit.point = ray.GetPoint(t);
    }
    // Neither test above knows the limit, so it is applied here to both kinds of hit.
    if (hit.distance <= maxDistance) hits.push_back(hit);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const EffectRayHit& a, const EffectRayHit& b) {
    return a.distance < b.distance;
  });
  return hits;
}

}  // namespace mossbay
