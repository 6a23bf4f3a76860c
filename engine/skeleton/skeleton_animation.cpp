/*
 * Plays a skeleton as a renderer: once a frame each enabled instance advances its animation state,
 * poses the skeleton and rebuilds a mesh that Submit hands to the draw list. Enabled instances sit
 * in one shared list, served by a single frame hook. Initialize creates the skeleton and the state
 * together, and until it succeeds the per-frame steps return without doing anything.
 */
#include "engine/skeleton/skeleton_animation.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/draw_list.h"
#include "engine/render/draw_submit.h"
#include "engine/render/render_context.h"

namespace engine {
namespace {

// The pointers are not owning: OnDisable and the destructor both take an instance out, so none is
// left dangling.
struct Playing {
  std::vector<SkeletonAnimation*> list;
  std::optional<FrameHookId> hook;
};

Playing& P() {
  // Registers its reset once, on first use. The reset removes the hook and forgets its id, so the
  // next OnEnable adds a new one.
  static Playing p;
  static const bool registered = [] {
    StaticReset::Register(&p, [] {
      if (p.hook) FrameHooks::Remove(*p.hook);
      p.hook.reset();
      p.list.clear();
    });
    return true;
  }();
  (void)registered;
  return p;
}

// The frame's animation step: every enabled skeleton advances by the scaled frame time.
void AdvanceAll() {
  // Works on a copy, so the list may change while skeletons advance. Usability is tested just
  // before each turn, and an exception from one skeleton is logged without stopping the rest.
  std::vector<Ref<SkeletonAnimation>> refs;
  for (SkeletonAnimation* s : P().list) refs.emplace_back(s);
  const float dt = Time::DeltaTime();
  for (auto& r : refs) {
    if (!r.usable()) continue;
    try {
      r->Advance(dt);
    } catch (const std::exception& e) {
      Log::Error(std::string("SkeletonAnimation: ") + e.what(), r.get());
    }
  }
}

}  // namespace

SkeletonAnimation::~SkeletonAnimation() {
  auto& l = P().list;
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

// With `overwrite` the skeleton and state are made anew, dropping the current pose and playback.
// Without data both are cleared, so a failed call leaves nothing half built. An unknown skin name
// only warns, and the default skin's entries are used.
bool SkeletonAnimation::Initialize(bool overwrite) {
  if (skeleton_ && !overwrite) return true;
  if (!data_) {
    Log::Error("SkeletonAnimation: no skeleton data set", this);
    skeleton_.reset();
    state_.reset();
    return false;
  }
  skeleton_ = std::make_unique<Skeleton>(data_);
  state_ = std::make_unique<AnimationState>(data_);
  if (!initialSkinName.empty() && initialSkinName != "default" &&
      !skeleton_->SetSkin(initialSkinName))
    Log::Warning("SkeletonAnimation: no skin \"" + initialSkinName + "\"", this);
  skeleton_->SetSlotsToSetupPose();
  // Set before Refresh, so the first mesh already includes the animation's pose.
  if (!animationName.empty()) state_->SetAnimation(0, animationName, loop);
  Refresh();
  return true;
}

std::shared_ptr<Skin> SkeletonAnimation::UnshareSkin(bool includeDefaultSkin,
                                                     bool unshareAttachments) {
  if (!skeleton_) return nullptr;
  auto skin = skeleton_->UnshareSkin(includeDefaultSkin, unshareAttachments);
  Refresh();
  return skin;
}

void SkeletonAnimation::Advance(float delta) {
  if (!skeleton_) return;
  // A frame of 0.02 s at timeScale 0.5 advances the state by 0.01 s.
  state_->Update(delta * timeScale);
  Refresh();
}

// The order matters: posing writes local values, world transforms are computed from them, and the
// mesh is built from the result.
void SkeletonAnimation::Refresh() {
  if (!skeleton_) return;
  PoseSkeleton();
  skeleton_->UpdateWorldTransform();
  RebuildMesh();
}

void SkeletonAnimation::PoseSkeleton() {
  state_->Apply(*skeleton_);
}

void SkeletonAnimation::RebuildMesh() {
  // The builder writes straight into the mesh's own vertex list.
  std::swap(output_.positions, mesh_->RewriteVertices());
  builder_.Build(*skeleton_, output_);
  // Swaps the filled list back into the mesh, which must happen before VerticesRewritten is told
  // of the change.
  std::swap(output_.positions, mesh_->RewriteVertices());
  mesh_->VerticesRewritten();
  // With the layout unchanged, only positions were new; colours, uvs, triangles and materials stay
  // from the last full pass.
  if (!output_.layoutChanged) return;
  mesh_->SetColors(output_.colors);
  mesh_->SetUv(output_.uvs);
  mesh_->SetSubMeshCount(static_cast<int>(std::max<std::size_t>(1, output_.subMeshes.size())));
  // At least one submesh is kept, so with nothing to draw its old triangles must be emptied.
  if (output_.subMeshes.empty()) mesh_->SetTriangles({}, 0);
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<int> part;
  for (std::size_t i = 0; i < output_.subMeshes.size(); ++i) {
    const SkeletonSubMesh& s = output_.subMeshes[i];
    // A submesh with firstIndex 6 and indexCount 3 takes the indices at 6, 7 and 8.
    part.assign(output_.indices.begin() + s.firstIndex,
                output_.indices.begin() + s.firstIndex + s.indexCount);
    mesh_->SetTriangles(part, static_cast<int>(i));
    materials.push_back(s.material);
  }
  // Entry i belongs to submesh i, which is how Submit pairs them.
  materials_ = std::move(materials);
}

Bounds SkeletonAnimation::bounds() const {
  return mesh_->bounds().Transformed(transform()->localToWorld());
}

void SkeletonAnimation::Submit(DrawList& list) {
  if (mesh_->vertices().empty() || materials_.empty()) return;
  const Mat4 model = transform()->localToWorld();
  const Vec3 center = bounds().center;
  for (int s = 0; s < mesh_->subMeshCount() && s < static_cast<int>(materials_.size()); ++s) {
    if (!materials_[static_cast<std::size_t>(s)] || mesh_->GetTriangles(s).empty()) continue;
    DrawItem& item = list.Add(*this, *materials_[static_cast<std::size_t>(s)], center);
    item.mesh = mesh_.get();
    item.subMesh = s;
    item.model = model;
  }
}

// Draws this skeleton alone, through a list of its own. `view` is a rectangle in world space,
// since the model matrix still applies, and it is stretched over the whole target: x = -1 with
// width 2 spans -1 to 1.
bool SkeletonAnimation::RenderInto(RenderTexture& target, Rect view, Color background) {
  if (!RenderContext::Acquire()) return false;
  DrawList list;
  list.cameraForward = {0, 0, 1};
  list.cameraPosition = {0, 0, -1};
  Submit(list);
  SubmitTarget t;
  t.framebuffer = target.framebuffer();
  t.viewport = {0, 0, static_cast<float>(target.width()), static_cast<float>(target.height())};
  t.clear = ClearFlags::Color;
  t.background = background;
  t.viewProj =
      glm::ortho(view.x, view.x + view.width, view.y, view.y + view.height, -1000.0f, 1000.0f);
  SubmitDraws(list, t);
  return true;
}

void SkeletonAnimation::OnCreate() {
  // Without data this waits quietly for a later Initialize, which would log an error here.
  if (data_) Initialize(false);
}

void SkeletonAnimation::OnEnable() {
  Renderer::OnEnable();
  Playing& p = P();
  if (!p.hook) p.hook = FrameHooks::Add(FramePhase::AfterUpdate, &AdvanceAll);
  // The search keeps an instance from being listed, and so advanced, twice.
  if (std::find(p.list.begin(), p.list.end(), this) == p.list.end()) p.list.push_back(this);
}

// The frame hook stays in place even when the list becomes empty.
void SkeletonAnimation::OnDisable() {
  Renderer::OnDisable();
  auto& l = P().list;
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

}  // namespace engine
