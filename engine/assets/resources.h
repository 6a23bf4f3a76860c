// Built-in resources: the read-only folder Folders::BuiltinResources(), loaded by path without
// ending ("ui/words" finds "ui/words.txt"). The file ending decides the kind:
//   .txt .bytes .lua .json  TextAsset
//   .template .prefab       Template
//   .scene                  SceneAsset
//   .asset                  data asset: {"type": "<registered asset type>", "fields": {...}}
//   .ttf .ttc .otf          Font
//   .png .jpg .jpeg         Texture
//   .manifest               PackageManifest
//   others                  the kinds added with AssetKinds (asset_kinds.h), e.g. .wav
// When several files share a path, the first ending in that order whose kind fits the request
// answers. Loaded assets are cached by file and shared; UnloadUnused drops those nobody else
// holds. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/assets/scene_asset.h"
#include "engine/core/asset.h"
#include "engine/core/document.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/serializer.h"

namespace engine {

// File kinds, as a mask in ResourceQuery.
enum AssetKind : unsigned {
  kTextKind = 1u << 0,
  kTemplateKind = 1u << 1,
  kSceneKind = 1u << 2,
  kDataKind = 1u << 3,
  kRegisteredKind = 1u << 4,  // fonts and the kinds added with AssetKinds
  kAnyKind = kTextKind | kTemplateKind | kSceneKind | kDataKind | kRegisteredKind,
};

// What a load may answer with.
struct ResourceQuery {
  unsigned kinds = kAnyKind;                   // file kinds that may answer
  std::function<bool(const Object&)> accepts;  // the loaded object fits; null: any
};

class Resources {
 public:
  // No built-in file is read past this size.
  static constexpr std::uint64_t kMaxFileBytes = 64ull << 20;

  // The asset at `path` (without ending) of type T, shared with every other holder; null when
  // there is none, the path is refused, or the file is bad (logged with the file's name).
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path);
  // The same for a type known at run time: Object or Asset accept any kind; a registered data
  // asset type accepts files whose type is it or derives from it.
  static std::shared_ptr<Object> Load(std::string_view path, std::type_index type);
  static std::shared_ptr<Object> Load(std::string_view path, const ResourceQuery& query);

  // Drops cached assets that nobody else holds; answers how many were dropped.
  static int UnloadUnused();
  static int Collect() { return UnloadUnused(); }

  // Resolves {"asset": path} in documents through this loader: a path with a known ending
  // names that file, one without is loaded as by Load.
  static AssetResolver Resolver();

  // The built-in scene list: base names of the ".scene" files anywhere below the folder, sorted.
  static std::vector<std::string> SceneNames();
  // The scene document "<name>.scene" found anywhere below the folder (the first in path order
  // when several share the name); none when there is no such scene or it cannot be read.
  static std::optional<SceneDocument> FindScene(std::string_view sceneName);
  // Adds FindScene as a source of Scenes::Load. Call after Engine::Init (sources belong to the
  // world); answers the source id.
  static int InstallSceneSource();

  static ResourceQuery QueryFor(std::type_index type);
  template <class T>
  static ResourceQuery QueryFor();

 private:
  Resources() = delete;
};

template <class T>
ResourceQuery Resources::QueryFor() {
  static_assert(std::is_base_of_v<Object, T>, "resources are engine objects");
  ResourceQuery q;
  q.kinds = 0;
  if constexpr (std::is_base_of_v<T, TextAsset>) q.kinds |= kTextKind;
  if constexpr (std::is_base_of_v<T, Template>) q.kinds |= kTemplateKind;
  if constexpr (std::is_base_of_v<T, SceneAsset>) q.kinds |= kSceneKind;
  if constexpr (!std::is_base_of_v<TextAsset, T> && !std::is_base_of_v<Template, T> &&
                !std::is_base_of_v<SceneAsset, T>)
    q.kinds |= kDataKind | kRegisteredKind;
  if constexpr (!std::is_same_v<T, Object>)
    q.accepts = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
  return q;
}

template <class T>
std::shared_ptr<T> Resources::Load(std::string_view path) {
  return std::dynamic_pointer_cast<T>(Load(path, QueryFor<T>()));
}

}  // namespace engine
