/*
 * Keeps the list of enabled casters and finds the graphics of one canvas under a pointer. A caster
 * joins the list on enable and leaves it on disable or destruction. The graphic caster turns the
 * pointer into a ray and walks the canvas's entries from last to first, so the hits it appends run
 * from highest to lowest depth. An entry has to pass the facing, plane, rectangle, clip and
 * graphic tests in turn before it becomes a result.
 */
#include "engine/ui/ray_caster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/sorting_layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {
std::vector<RayCaster*>& Casters() {
  return StaticReset::Hold([] { return std::vector<RayCaster*>{}; });
}
}  // namespace

void RayCaster::OnEnable() {
  auto& list = Casters();
  // The search keeps a caster that is enabled again while still listed from appearing twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}
void RayCaster::OnDisable() {
  std::erase(Casters(), this);
}
RayCaster::~RayCaster() {
  // The list holds raw pointers, so a caster destroyed without a disable must still leave it.
  std::erase(Casters(), this);
}
const std::vector<RayCaster*>& RayCaster::All() {
  return Casters();
}

Canvas* GraphicRaycaster::canvas() const {
  return sceneObject()->GetComponent<Canvas>();
}

Camera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  return c ? c->eventCamera() : nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
  Canvas* c = canvas();
  return c && c->drawsAsOverlay() ? c->sortingOrder() : INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const {
  Canvas* c = canvas();
  return c && c->drawsAsOverlay() ? c->sortingOrder() : INT_MIN;
}

void GraphicRaycaster::Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& out) {
  Canvas* c = canvas();
  if (!c || !c->IsActiveAndEnabled()) return;
  Camera* cam = c->eventCamera();
  if (cam && !cam->pixelRect().Contains(pointer.position)) return;
  const auto& entries = c->CollectEntries();
  const Ray ray = c->ScreenRay(pointer.position);
  const Mat4 toCanvas = glm::inverse(c->transform()->localToWorld());
  const int layer = SortingLayers::OrderOf(c->sortingLayerName());
  for (std::size_t i = entries.size(); i-- > 0;) {
    const CanvasEntry& e = entries[i];
    Graphic* g = e.graphic;
    if (!g->raycastTarget() || !e.state.blocksRaycasts) continue;
    const Mat4 m = g->transform()->localToWorld();
    const Vec3 origin(m[3]);
    const Vec3 normal = glm::normalize(Vec3(m * Vec4(0, 0, 1, 0)));
    const float facing = glm::dot(ray.direction, normal);
    // A ray almost parallel to the plane would divide by nearly zero below, and a zero-scaled axis
    // gives a normal that is not finite.
    if (!std::isfinite(facing) || std::abs(facing) < 1e-6f) continue;
    // Seen from behind: the graphic's forward points back at the pointer's ray.
    if (ignoreReversedGraphics && cam && facing < 0) continue;
    const float distance = glm::dot(origin - ray.origin, normal) / facing;
    // Behind a camera is a miss; for an overlay the sign does not matter, and its result reports
    // distance 0.
    if (!std::isfinite(distance) || (cam && distance < 0)) continue;
    const Vec3 hit = ray.GetPoint(distance);
    // Testing in the graphic's own space lets the plain rectangle comparison hold under rotation
    // and scale.
    const Vec2 local(glm::inverse(m) * Vec4(hit, 1));
    const Rect r = g->rect();
    if (g->RaycastWithinRect() && !(local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y &&
                                    local.y <= r.y + r.height))
      continue;
    if (e.state.clipped) {
      const Vec2 p(toCanvas * Vec4(hit, 1));
      const Rect& k = e.state.clip;
      if (!(p.x >= k.x && p.x <= k.x + k.width && p.y >= k.y && p.y <= k.y + k.height)) continue;
    }
    if (!g->IsRaycastLocationValid(pointer.position, cam)) continue;
    RaycastResult res;
    res.object = g->sceneObject();
    res.module = this;
    res.distance = cam ? distance : 0;
    res.sortingLayer = layer;
    res.sortingOrder = c->sortingOrder();
    res.depth = static_cast<int>(i);
    res.worldPosition = hit;
    res.screenPosition = pointer.position;
    out.push_back(res);
  }
}

}  // namespace engine
