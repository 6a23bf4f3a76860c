/*
 * Turns a tree of UI elements into ordered draw items. FitToScreen sizes a root canvas to the
 * screen or camera; CollectEntries then walks the tree, carrying alpha, input flags and clip
 * downwards; Place turns each drawn graphic into world-space vertices cached on the graphic;
 * Refresh runs these steps in that order and sorts the result for batching. Submit serves cameras
 * and SubmitOverlay the overlay, both appending the cached vertices to a DrawList. The later steps
 * use the matrices set by CollectEntries, so they depend on it having run.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/input/screen.h"
#include "engine/render/gpu_textures.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/canvas_batches.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_clip.h"

namespace engine {
namespace {

std::vector<Canvas*>& Enabled() {
  return StaticReset::Hold([] { return std::vector<Canvas*>{}; });
}

bool Finite(const Mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

// {0, 0, 10, 10} with {6, 4, 10, 10} gives {6, 4, 4, 6}. Rectangles that do not meet give a zero
// width or height, never a negative one, and Place reads that as nothing visible.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// The box of a UI element's rectangle in canvas space.
Rect CanvasRect(const UiTransform& t, const Mat4& toCanvas) {
  // A turned element yields the box around it, not its exact outline: a 100 by 100 square at 45
  // degrees gives about 141 by 141.
  Vec3 corners[4];
  t.GetWorldCorners(corners);
  Vec2 lo(INFINITY), hi(-INFINITY);
  for (const Vec3& c : corners) {
    const Vec2 p(toCanvas * Vec4(c, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y))
    return {};
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// What a component is to the walk. Registered types answer through their description (a few
// pointer compares); others through dynamic_cast.
enum class Role { None, Group, Graphic, Mask, RectMask };

// Looked up once per walk rather than per component. A type that is not registered leaves its
// pointer null, and RoleOf then falls back to casts for every component.
struct RoleTypes {
  const TypeDesc* group = Types::Find<AlphaGroup>();
  const TypeDesc* graphic = Types::Find<Graphic>();
  const TypeDesc* mask = Types::Find<Mask>();
  const TypeDesc* rectMask = Types::Find<RectMask>();
};

Role RoleOf(Component* c, const RoleTypes& t) {
  if (const TypeDesc* d = c->type(); d && t.graphic && t.group && t.mask && t.rectMask) {
    if (d->IsA(t.graphic)) return Role::Graphic;
    if (d->IsA(t.group)) return Role::Group;
    if (d->IsA(t.mask)) return Role::Mask;
    if (d->IsA(t.rectMask)) return Role::RectMask;
    return Role::None;
  }
  if (dynamic_cast<Graphic*>(c)) return Role::Graphic;
  if (dynamic_cast<AlphaGroup*>(c)) return Role::Group;
  if (dynamic_cast<Mask*>(c)) return Role::Mask;
  if (dynamic_cast<RectMask*>(c)) return Role::RectMask;
  return Role::None;
}

// Skips setters that would change nothing, so an unmoved canvas is not touched again. Scale is
// local while rotation and position are in world space; differences in position up to 0.0001 per
// axis are ignored.
void SetIfDifferent(Transform* t, Vec3 position, Quat rotation, Vec3 scale) {
  if (t->localScale() != scale) t->SetLocalScale(scale);
  if (t->rotation() != rotation) t->SetRotation(rotation);
  if (glm::any(glm::greaterThan(glm::abs(t->position() - position), Vec3(1e-4f))))
    t->SetPosition(position);
}

}  // namespace

Canvas::Canvas() {
  materials_.push_back(DefaultUiMaterial());
}

Canvas::~Canvas() {
  std::erase(Enabled(), this);
}

void Canvas::SetScaleFactor(float factor) {
  // A bad factor leaves the old one in place. The result stays in 0.001..1000, so FitToScreen can
  // divide by it.
  if (!std::isfinite(factor) || factor <= 0) return;
  scaleFactor_ = std::clamp(factor, 1e-3f, 1e3f);
}

bool Canvas::isRootCanvas() const {
  const Transform* p = transform()->parent();
  return !p || !p->sceneObject()->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (Transform* t = transform()->parent(); t; t = t->parent()) {
    if (auto* c = t->sceneObject()->GetComponent<Canvas>()) root = c;
  }
  return root;
}

// Only world space falls back to the main camera; a camera-space canvas without a usable one
// answers null, and FitToScreen then lays it out as an overlay.
Camera* Canvas::eventCamera() const {
  switch (renderMode) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return worldCamera.usable() ? worldCamera.get() : nullptr;
    case RenderMode::WorldSpace:
      return worldCamera.usable() ? worldCamera.get() : Camera::Main();
  }
  return nullptr;
}

void Canvas::FitToScreen() {
  if (!isRootCanvas()) return;
  auto* ui = dynamic_cast<UiTransform*>(transform());
  if (!ui) return;
  // The scaler runs before scaleFactor_ is read below, and before the world-space exit, so it
  // serves that mode as well.
  if (auto* scaler = sceneObject()->GetComponent<CanvasScaler>();
      scaler && scaler->IsActiveAndEnabled())
    scaler->Apply(*this);
  if (renderMode == RenderMode::WorldSpace) return;
  const float s = scaleFactor_;
  const Vec2 pivot = ui->pivot();
  Camera* cam = eventCamera();
  if (!cam) {
    // Here one world unit is one pixel. At 1920 by 1080 with factor 2 the canvas measures 960 by
    // 540 units, is scaled by 2, and with a centred pivot sits at (960, 540).
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    ui->SetSizeDelta(screen / s);
    SetIfDifferent(ui, Vec3(pivot * screen, 0), Quat(1, 0, 0, 0), Vec3(s, s, s));
    return;
  }
  const Rect px = cam->pixelRect();
  if (px.width < 1 || px.height < 1) return;
  const float d =
      std::clamp(std::isfinite(planeDistance) ? planeDistance : 100.f, cam->nearClip, cam->farClip);
  // Height of the camera's view at distance d. With a 60 degree field and d = 100 it is about
  // 115.5 units; over 1080 pixels that makes about 0.107 units per pixel.
  const float viewHeight = cam->orthographic
                               ? 2 * cam->orthographicSize
                               : 2 * d * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
  const float perPixel = viewHeight / px.height;
  const Vec2 size(px.width, px.height);
  ui->SetSizeDelta(size / s);
  const Quat rot = cam->transform()->rotation();
  const Vec3 centre = cam->transform()->position() + cam->transform()->forward() * d;
  // The transform's position is its pivot, so it shifts from the view's centre by the pivot's
  // distance from the middle; a centred pivot shifts by nothing.
  const Vec3 offset = rot * Vec3((pivot - 0.5f) * size * perPixel, 0);
  const float scale = perPixel * s;
  SetIfDifferent(ui, centre + offset, rot, Vec3(scale, scale, scale));
}

const std::vector<CanvasEntry>& Canvas::CollectEntries() {
  entries_.clear();
  FitToScreen();
  fromCanvas_ = transform()->localToWorld();
  toCanvas_ = glm::inverse(fromCanvas_);
  struct Item {
    Transform* t;
    UiGroupState state;
  };
  const RoleTypes roles;
  // An explicit stack: a deep tree from a document cannot overflow the call stack.
  std::vector<Item> stack{{transform(), {}}};
  while (!stack.empty()) {
    Item item = stack.back();
    stack.pop_back();
    SceneObject* o = item.t->sceneObject();
    if (o->IsMarkedForDestroy() || !o->activeSelf()) continue;
    UiGroupState s = item.state;
    Graphic* graphic = nullptr;
    bool clips = false, hideGraphic = false;
    const auto& comps = o->components();
    // The first component is the transform.
    for (std::size_t k = 1; k < comps.size(); ++k) {
      Component* c = comps[k].get();
      const Role role = RoleOf(c, roles);
      if (role == Role::None) continue;
      auto* b = static_cast<Behaviour*>(c);
      if (!b->enabled() || b->IsMarkedForDestroy()) continue;
      if (role == Role::Group) {
        auto* g = static_cast<AlphaGroup*>(b);
        // Group values reach the object's own graphic as well as its children. Nested alphas of
        // 0.5 and 0.5 give 0.25, unless the inner group ignores its parents and starts again at
        // 0.5.
        if (g->ignoreParentGroups) {
          s.alpha = g->alpha();
          s.interactable = g->interactable;
          s.blocksRaycasts = g->blocksRaycasts;
        } else {
          s.alpha *= g->alpha();
          s.interactable = s.interactable && g->interactable;
          s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        }
      } else if (role == Role::Graphic) {
        if (!graphic) graphic = static_cast<Graphic*>(b);
      } else if (role == Role::Mask) {
        clips = true;
        hideGraphic = hideGraphic || !static_cast<Mask*>(b)->showMaskGraphic;
      } else {
        clips = true;
      }
    }
    // Recorded before this object's own clip is applied, so a mask limits its children but not its
    // own graphic. Hidden and culled graphics still get an entry, with `drawn` false.
    if (graphic && graphic->IsActiveAndEnabled())
      entries_.push_back({graphic, s, !hideGraphic && !graphic->culled()});
    if (clips) {
      if (auto* ui = dynamic_cast<UiTransform*>(item.t)) {
        const Rect r = CanvasRect(*ui, toCanvas_);
        s.clip = s.clipped ? Intersect(s.clip, r) : r;
        s.clipped = true;
      }
    }
    const auto& children = item.t->children();
    // Pushed last to first, so the first child is popped first: entries come out parent before
    // child and in sibling order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, s});
  }
  return entries_;
}

void Canvas::Bound(Graphic::Placed& p) {
  Vec3 lo(INFINITY), hi(-INFINITY);
  for (const BatchVertex& v : p.vertices) {
    lo = glm::min(lo, Vec3(v.x, v.y, v.z));
    hi = glm::max(hi, Vec3(v.x, v.y, v.z));
  }
  p.lo = lo;
  p.hi = hi;
}

void Canvas::Place(Graphic& g, const UiGroupState& state) {
  const UiMesh& mesh = g.mesh();
  const Mat4 m = g.transform()->localToWorld();
  auto& p = g.placed_;
  // The canvas's own placement matters only to clipped graphics, clipped in its space.
  if (p.meshRevision == g.meshRevision_ && p.matrix == m && p.alpha == state.alpha &&
      p.tint == g.tint_ && p.clipped == state.clipped &&
      (!state.clipped || (p.clip == state.clip && p.canvasMatrix == fromCanvas_)))
    return;
  ++replaced_;
  // The key is stored before the exits below, so a fully transparent or fully clipped graphic is
  // cached as empty. placeRevision tells Refresh that the canvas-space box is stale, and replaced_
  // that last frame's order may not hold.
  ++p.placeRevision;
  p.meshRevision = g.meshRevision_;
  p.matrix = m;
  p.canvasMatrix = fromCanvas_;
  p.alpha = state.alpha;
  p.tint = g.tint_;
  p.clipped = state.clipped;
  p.clip = state.clip;
  p.vertices.clear();
  p.indices.clear();
  if (!Finite(m) || state.alpha <= 0) return;
  const Color tint = g.tint_;
  auto toBatch = [&](const UiVertex& v, const Mat4& to) {
    const Vec3 w(to * Vec4(v.position, 1));
    return BatchVertex{w.x,
                       w.y,
                       w.z,
                       ColorByte(v.color.r * tint.r),
                       ColorByte(v.color.g * tint.g),
                       ColorByte(v.color.b * tint.b),
                       ColorByte(v.color.a * tint.a * state.alpha),
                       v.uv.x,
                       v.uv.y};
  };
  if (!state.clipped) {
    p.vertices.reserve(mesh.vertices.size());
    for (const UiVertex& v : mesh.vertices) p.vertices.push_back(toBatch(v, m));
    p.indices = mesh.indices;
    Bound(p);
    return;
  }
  if (state.clip.width <= 0 || state.clip.height <= 0) return;
  // Clipped in canvas space, where the clip is a plain rectangle, then placed in the world.
  const Mat4 toCanvas = toCanvas_ * m;
  std::vector<BatchVertex> local;
  local.reserve(mesh.vertices.size());
  for (const UiVertex& v : mesh.vertices) local.push_back(toBatch(v, toCanvas));
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    ClipTriangle(local[mesh.indices[i]], local[mesh.indices[i + 1]], local[mesh.indices[i + 2]],
                 state.clip, p.vertices, p.indices);
  for (BatchVertex& v : p.vertices) {
    const Vec3 w(fromCanvas_ * Vec4(v.x, v.y, v.z, 1));
    v.x = w.x;
    v.y = w.y;
    v.z = w.z;
  }
  Bound(p);
}

void Canvas::Refresh(bool force) {
  const std::int64_t frame = Time::FrameCount();
  if (!force && frame == refreshedFrame_) return;
  refreshedFrame_ = frame;
  replaced_ = 0;
  CollectEntries();
  drawn_.clear();
  candidates_.clear();
  for (const CanvasEntry& e : entries_) {
    if (!e.drawn) continue;
    Place(*e.graphic, e.state);
    const auto& p = e.graphic->placed_;
    if (p.indices.empty()) continue;
    // The box in canvas space, from the corners of the world box; kept until either moves.
    auto& pp = e.graphic->placed_;
    if (pp.boxRevision != pp.placeRevision || pp.boxCanvas != toCanvas_) {
      Vec2 lo(INFINITY), hi(-INFINITY);
      // The bits of c pick the corner: c = 5 takes hi.x, lo.y, hi.z. A box around a box may be
      // larger than the graphic but not smaller, so overlaps are not missed.
      for (int c = 0; c < 8; ++c) {
        const Vec3 w((c & 1) ? p.hi.x : p.lo.x, (c & 2) ? p.hi.y : p.lo.y,
                     (c & 4) ? p.hi.z : p.lo.z);
        const Vec2 q(toCanvas_ * Vec4(w, 1));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
      }
      pp.box = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
      pp.boxCanvas = toCanvas_;
      pp.boxRevision = pp.placeRevision;
    }
    BatchCandidate b;
    b.box = pp.box;
    // Addresses serve only as identities: equal keys mean the same material and texture.
    b.key = reinterpret_cast<std::uintptr_t>(&e.graphic->materialForRendering());
    b.key2 = reinterpret_cast<std::uintptr_t>(e.graphic->mainTexture().get());
    candidates_.push_back(b);
    drawn_.push_back(e.graphic);
  }
  // The same graphics in the same places with the same keys keep last frame's order.
  if (replaced_ == 0 && drawn_ == lastDrawn_ && candidates_ == lastCandidates_ &&
      order_.size() == drawn_.size())
    return;
  OrderForBatching(candidates_, order_);
  // Kept for the comparison above. order_ holds indexes into drawn_, so it may be reused only
  // while drawn_ is the same list.
  lastDrawn_ = drawn_;
  lastCandidates_ = candidates_;
}

void Canvas::Append(DrawList& list, Graphic& g) {
  const auto& p = g.placed_;
  if (p.indices.empty()) return;
  DrawItem& item = list.Add(*this, g.materialForRendering(), Vec3(fromCanvas_[3]));
  item.texture = gpu::TextureFor(g.mainTexture());
  const auto base = static_cast<std::uint32_t>(list.vertices.size());
  list.vertices.insert(list.vertices.end(), p.vertices.begin(), p.vertices.end());
  // Indices count from the graphic's own first vertex; with 100 vertices already in the list,
  // index 2 becomes 102.
  for (std::uint32_t i : p.indices) list.indices.push_back(base + i);
  item.indexCount = static_cast<std::uint32_t>(p.indices.size());
}

void Canvas::Submit(DrawList& list) {
  // A nested canvas submits nothing, since the root's walk passes through it and collects its
  // graphics.
  if (!isRootCanvas() || renderMode == RenderMode::ScreenSpaceOverlay) return;
  if (renderMode == RenderMode::ScreenSpaceCamera) {
    // Without its camera it draws as an overlay.
    if (!worldCamera.usable() || list.camera != worldCamera.get()) return;
  }
  // Each camera's render walks again: the hooks that ran before it may have changed the tree.
  Refresh(true);
  for (std::uint32_t i : order_) Append(list, *drawn_[i]);
}

void Canvas::SubmitOverlay(DrawList& list) {
  Refresh();
  for (std::uint32_t i : order_) Append(list, *drawn_[i]);
}

bool Canvas::drawsAsOverlay() const {
  return renderMode == RenderMode::ScreenSpaceOverlay ||
         (renderMode == RenderMode::ScreenSpaceCamera && !worldCamera.usable());
}

Bounds Canvas::bounds() const {
  // Children may reach beyond the canvas's own rectangle; the canvas is never culled.
  return Bounds{Vec3(transform()->localToWorld()[3]), Vec3(1e7f)};
}

Vec2 Canvas::WorldToScreen(Vec3 world) const {
  if (Camera* cam = eventCamera()) return Vec2(cam->WorldToScreenPoint(world));
  // An overlay's world units are already pixels, as FitToScreen lays it out, so z is just dropped.
  return Vec2(world);
}

Ray Canvas::ScreenRay(Vec2 screen) const {
  if (Camera* cam = eventCamera()) return cam->ScreenPointToRay(Vec3(screen, 0));
  // Starts far in front of the z = 0 plane where FitToScreen puts an overlay and runs straight
  // along z, so it meets the canvas at the pixel's own x and y.
  return Ray(Vec3(screen, -1e6f), Vec3(0, 0, 1));
}

void Canvas::OnEnable() {
  Renderer::OnEnable();
  auto& list = Enabled();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  InstallUiOverlay();
}

void Canvas::OnDisable() {
  Renderer::OnDisable();
  std::erase(Enabled(), this);
}

// This is the live list: enabling or disabling a canvas while looping over it can invalidate the
// iterators.
const std::vector<Canvas*>& Canvas::All() {
  return Enabled();
}

}  // namespace engine
