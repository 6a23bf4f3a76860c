// Drawing particles: one camera-facing quad each, batched like sprites.
#include <algorithm>
#include <cmath>

#include "engine/animation/particle_system.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/gpu_textures.h"

namespace engine {

// Works in world space: local particles go through the object's matrix first, world ones are used
// as they are.
Bounds ParticleSystem::bounds() const {
  const Mat4 m = transform()->localToWorld();
  const bool local = simulationSpace == SimulationSpace::Local;
  // With no particles the box is a point at the object's position.
  if (particles_.empty()) return {Vec3(m[3]), Vec3(0)};
  float largest = 0;
  Bounds b;
  bool first = true;
  for (const Particle& p : particles_) {
    const Vec3 at = local ? Vec3(m * Vec4(p.position, 1)) : p.position;
    // The first particle seeds the box, so that no place without a particle is drawn into it.
    if (first) {
      b = {at, Vec3(0)};
      first = false;
    }
    b.Encapsulate(at);
    largest = std::max(largest, p.size);
  }
  b.extents += Vec3(largest * 0.5f);
  return b;
}

void ParticleSystem::Submit(DrawList& list) {
  const auto mat = material();
  if (!mat || particles_.empty() || !list.camera) return;
  const Transform* eye = list.camera->transform();
  const Vec3 right = eye->right(), up = eye->up();
  const Mat4 m = transform()->localToWorld();
  const bool local = simulationSpace == SimulationSpace::Local;
  // Sizes scale with the object in its own space, as its other contents do.
  const float scale = local ? std::abs(transform()->lossyScale().x) : 1.f;
  // All quads share this one item, placed at the object's position.
  DrawItem& item = list.Add(*this, *mat, Vec3(m[3]));
  const auto tex = mat->mainTexture();
  item.texture = tex ? gpu::TextureFor(tex) : gpu::WhiteTexture();
  static const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const Particle& p : particles_) {
    const Vec3 c = local ? Vec3(m * Vec4(p.position, 1)) : p.position;
    // Half the edge length: size 2 at scale 3 gives 3.
    const float h = p.size * scale * 0.5f;
    // A NaN or infinity in any term carries into the sum, so one test drops a particle with any
    // bad value.
    if (!std::isfinite(c.x + c.y + c.z + h)) continue;
    const Vec3 r = right * h, u = up * h;
    // Same order as uvs: the corner at minus right, minus up takes (0, 0).
    const Vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
    list.AddQuad(item, corners, uvs, p.color);
  }
  // isVisible reads this; the early returns above leave it alone, so an empty system does not
  // count as drawn.
  drawnFrame_ = Time::FrameCount();
}

}  // namespace engine
