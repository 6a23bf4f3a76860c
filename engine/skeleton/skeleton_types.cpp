/*
 * Connects skeleton atlases, skeleton data and the two animation components to the engine's type
 * and asset registries. Each loader wraps the resolver of the current load in a typed lookup and
 * passes it to the parser, so a skeleton reaches its atlas, and an atlas its textures, through
 * that resolver.
 */
#include "engine/assets/asset_kinds.h"
#include "engine/core/type_registry.h"
#include "engine/render/render_types.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_animator.h"

namespace engine {
namespace {

std::shared_ptr<Asset> LoadAtlas(const AssetLoadInput& in, std::string* error) {
  // The lambda captures this local by reference, so it may be called only while the loader is
  // running.
  const AssetResolver resolve = in.resolve;
  auto textures = [&](std::string_view path) -> std::shared_ptr<Texture> {
    if (!resolve) return nullptr;
    // The cast yields null for an asset of another type, so the parser sees a wrong type and a
    // missing asset alike.
    return std::dynamic_pointer_cast<Texture>(resolve(path, typeid(Texture)));
  };
  return Atlas::Parse(in.bytes, in.fileName, textures, error);
}

std::shared_ptr<Asset> LoadSkeleton(const AssetLoadInput& in, std::string* error) {
  const AssetResolver resolve = in.resolve;
  auto atlases = [&](std::string_view path) -> std::shared_ptr<Atlas> {
    if (!resolve) return nullptr;
    return std::dynamic_pointer_cast<Atlas>(resolve(path, typeid(Atlas)));
  };
  return SkeletonData::Parse(in.bytes, in.fileName, atlases, error);
}

}  // namespace

void RegisterSkeletonTypes() {
  RegisterRendererTypes();
  Types::Register<Atlas>("SkeletonAtlas");
  Types::Register<SkeletonData>("SkeletonData");
  AssetKinds::Register<Atlas>(".atlas", LoadAtlas);
  AssetKinds::Register<SkeletonData>(".skel", LoadSkeleton);
  Types::Register<SkeletonAnimation>("SkeletonAnimation")
      .Base<Renderer>()
      .Field("skeletonData", &SkeletonAnimation::data_)
      .Field("initialSkinName", &SkeletonAnimation::initialSkinName)
      .Field("animationName", &SkeletonAnimation::animationName)
      .Field("loop", &SkeletonAnimation::loop)
      .Field("timeScale", &SkeletonAnimation::timeScale);
  // Comes after SkeletonAnimation, which it names as its base.
  Types::Register<SkeletonAnimator>("SkeletonAnimator").Base<SkeletonAnimation>();
}

}  // namespace engine
