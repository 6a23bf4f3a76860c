/*
 * Repaints a character's atlas pages instead of exchanging its attachments. Startup copies the
 * page materials, makes the skeleton use the copies, and draws each page's picture into a render
 * texture before it sets isAwake_. Requests made earlier wait for that flag in CoverWhenReady;
 * later ones may go straight to Cover, which turns a slot name into a region and a target for
 * RenderToRenderTexture. OnDestroy takes the overrides back and destroys the copies and targets.
 */
#include "src/effects/rig_cloth_render.h"

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/immediate.h"
#include "engine/render/plain_textures.h"
#include "engine/render/shader.h"

namespace mossbay {

namespace {

// Unlit, replacing what is there; colour times alpha when _ApplyPMA is 1.
constexpr const char* kFragment = R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform float _ApplyPMA;
out vec4 o_color;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  if (_ApplyPMA > 0.5) c.rgb *= c.a;
  o_color = c;
}
)";

}  // namespace

void RigClothRender::OnCreate() {
  StartRoutine(Startup());
}

void RigClothRender::Prepare() {
  if (skeletonRender) return;
  skeletonRender = sceneObject()->GetComponent<engine::SkeletonAnimation>();
}

// m_Sources and m_Materials grow together, one pair per page material; m_RenderTextures skips
// pages without a picture, so its indexes need not match theirs. The flag is set even when no
// skeleton was found, which lets waiting requests finish.
engine::Routine RigClothRender::Startup() {
  Prepare();
  engine::SkeletonAnimation* sa = skeletonRender.get();
  if (sa && sa->skeletonData()) {
    for (const auto& atlas : sa->skeletonData()->atlases()) {
      if (!atlas) continue;
      for (const auto& source : atlas->materials()) {
        if (!source) continue;
        auto copy = engine::Material::CopyOf(*source);
        copy->SetName(source->name());
        sa->SetMaterialOverride(source.get(), copy);
        m_Sources.push_back(source);
        m_Materials.push_back(copy);
      }
    }
  } else {
    engine::Log::Warning("RigClothRender: no skeleton on this object", this);
  }
  for (std::size_t i = 0; i < m_Materials.size(); ++i) {
    const auto& copy = m_Materials[i];
    auto texture = copy->mainTexture();
    engine::Log::Info("RigClothRender: page " + copy->name() + " texture " +
                          (texture ? texture->name() : std::string("none")),
                      this);
    if (texture) {
      auto target = engine::RenderTexture::Create(texture->width(), texture->height(), 0);
      if (target) {
        // The picture had to be read from the copy before this line replaces it. The draw that
        // follows fills the target with the whole picture, u from 0 to 1 and v from 1 to 0.
        copy->SetTexture("_MainTex", target);
        RenderToRenderTexture(target.get(), texture, 0, 1, 1, 0, false, false);
        m_RenderTextures.push_back(target);
        m_Textures.push_back(texture);
      }
    }
    co_await engine::WaitEndOfFrame();
  }
  engine::Resources::UnloadUnused();
  isAwake_ = true;
}

void RigClothRender::ChangeTexture(engine::SkeletonAnimation* /*sk*/, engine::Renderer* /*rd*/,
                                   const std::string& slotName,
                                   std::shared_ptr<engine::Texture> texture) {
  Prepare();
  engine::SkeletonAnimation* sa = skeletonRender.get();
  if (!sa || !sa->skeleton() || !sa->skeleton()->FindSlot(slotName)) return;
  StartRoutine(CoverWhenReady(slotName, std::move(texture)));
}

void RigClothRender::ChangeTexture(const std::string& slotName,
                                   std::shared_ptr<engine::Texture> texture) {
  if (!isAwake_) {
    ChangeTexture(nullptr, nullptr, slotName, std::move(texture));
    return;
  }
  Cover(slotName, texture);
}

// The parameters are taken by value because the routine outlives the call that started it;
// references could dangle by the time it resumes.
engine::Routine RigClothRender::CoverWhenReady(std::string slotName,
                                               std::shared_ptr<engine::Texture> texture) {
  co_await engine::WaitUntil([this] { return isAwake_; });
  Cover(slotName, texture);
}

// Goes by the attachment the slot shows now, not the one it had when the change was asked for. An
// empty slot, or an attachment name without a region in the atlases, leaves the pages as they are.
void RigClothRender::Cover(const std::string& slotName,
                           const std::shared_ptr<engine::Texture>& texture) {
  engine::SkeletonAnimation* sa = skeletonRender.get();
  engine::Skeleton* skel = sa ? sa->skeleton() : nullptr;
  engine::Slot* slot = skel ? skel->FindSlot(slotName) : nullptr;
  if (!slot || !slot->attachment()) return;
  std::shared_ptr<engine::AtlasRegion> region;
  for (const auto& atlas : skel->data()->atlases()) {
    if (atlas && (region = atlas->FindRegion(slot->attachment()->name()))) break;
  }
  if (!region || !region->page || !region->page->material) return;
  // The copy is found by its page material's name; its own render texture is the target, so a
  // page without a picture before it cannot shift the match.
  for (const auto& copy : m_Materials) {
    // The names match because Startup gave each copy its source's name.
    if (copy->name() != region->page->material->name()) continue;
    if (auto target = copy->GetRenderTexture("_MainTex"))
      RenderToRenderTexture(target.get(), texture, region->u, region->v, region->u2, region->v2,
                            region->rotate, false);
    return;
  }
}

void RigClothRender::RenderToRenderTexture(engine::RenderTexture* target,
                                           const std::shared_ptr<engine::Texture>& texture, float u,
                                           float v, float u2, float v2, bool rotate,
                                           bool applyPMA) {
  if (!target) return;
  if (!engine::Shaders::Exists(kShaderName)) {
    engine::Log::Error(std::string("RigClothRender: no shader ") + kShaderPath + " or " +
                       kShaderName);
    return;
  }
  engine::Material material(kShaderName);
  material.SetBlend(engine::BlendMode::Opaque);
  material.SetMainTexture(texture ? texture : engine::PlainTextures::Black());
  material.SetFloat("_ApplyPMA", applyPMA ? 1.f : 0.f);

  // The active target is shared state, so it is saved here and put back after the draw.
  engine::RenderTexture* previous = engine::RenderTexture::Active();
  engine::RenderTexture::SetActive(target);
  engine::Immediate::PushMatrix();
  engine::Immediate::LoadOrtho();
  engine::Immediate::SetPass(material, 0);
  engine::Immediate::Begin(engine::ImmediatePrimitive::Quads);
  // Texture corners (0,1), (1,1), (1,0), (0,0) onto the rectangle's corners.
  const engine::Vec2 corners[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // The region's coordinates serve directly as vertex positions under LoadOrtho. For u 0.25, v
  // 0.75, u2 0.5, v2 0.5 the texture's top left (0,1) lands on (0.25,0.75).
  const engine::Vec2 straight[4] = {{u, v}, {u2, v}, {u2, v2}, {u, v2}};
  // For a rotated region the top left lands on (u,v2) and the top right on (u,v): the picture's
  // top edge runs up the rectangle's left side, a quarter turn counterclockwise.
  const engine::Vec2 turned[4] = {{u, v2}, {u, v}, {u2, v}, {u2, v2}};
  for (int i = 0; i < 4; ++i) {
    const engine::Vec2 p = rotate ? turned[i] : straight[i];
    engine::Immediate::TexCoord(corners[i]);
    engine::Immediate::Vertex(p.x, p.y);
  }
  engine::Immediate::End();
  engine::Immediate::PopMatrix();
  engine::RenderTexture::SetActive(previous);
}

void RigClothRender::UnloadAssetWithCloth() {
  // The pages' pictures are shared with the atlas and every character of it: this lets go of
  // this component's hold and leaves them to the unused-asset sweep.
  m_Textures.clear();
  engine::Resources::UnloadUnused();
}

// The overrides go first so that the skeleton no longer uses the copies when they are destroyed;
// each copy likewise lets go of its render texture before that is destroyed.
void RigClothRender::OnDestroy() {
  if (engine::SkeletonAnimation* sa = skeletonRender.get()) {
    for (const auto& source : m_Sources) sa->SetMaterialOverride(source.get(), nullptr);
    sa->InvalidateMesh();
  }
  for (auto& copy : m_Materials) {
    copy->SetTexture("_MainTex", std::shared_ptr<engine::RenderTexture>());
    engine::DestroyAsset(copy);
  }
  for (auto& rt : m_RenderTextures) engine::DestroyAsset(rt);
  m_Sources.clear();
  m_Materials.clear();
  m_RenderTextures.clear();
  m_Textures.clear();
}

// Has to run before the first draw: RenderToRenderTexture logs an error and paints nothing while
// the shader does not exist.
void RegisterRigClothRenderType() {
  engine::Shaders::Register(RigClothRender::kShaderName, {engine::Shaders::kStandardVertex, kFragment});
  engine::Types::Register<RigClothRender>("RigClothRender").Base<engine::Behaviour>();
}

}  // namespace mossbay
