/*
 * Finds the built-in file for a path by trying the known endings in order, and answers with a
 * cached or newly built asset. Load checks the path once, then LoadFile handles each ending: the
 * query's kinds, the file, the cache, the files being loaded, and only then the read. Resolver
 * takes references from documents into the same LoadFile, so they share the cache and the cycle
 * check. That shared state has no lock, which is why it all belongs to the main thread.
 */
#include "engine/assets/resources.h"

#include <system_error>

#include "engine/assets/asset_kinds.h"
#include "engine/assets/asset_loaders.h"
#include "engine/assets/resource_files.h"
#include "engine/assets/resources_state.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/storage/checked_path.h"
#include "engine/storage/folders.h"

namespace engine {
namespace fs = std::filesystem;
using namespace resources_detail;

namespace resources_detail {

ResourcesState& State() {
  return StaticReset::Hold([] { return ResourcesState{}; });
}

}  // namespace resources_detail

namespace {

bool Refused(std::string_view path) {
  CheckedPath checked = CheckedJoin(Folders::BuiltinResources(), path);
  // With a trailing slash, "ui/" plus ".txt" would name a file called just ".txt".
  if (checked.ok() && path.back() != '/') return false;
  Log::Error("Resources: \"" + std::string(path) +
             "\" is refused: " + (checked.ok() ? "the name ends with \"/\"" : checked.reason()));
  return true;
}

std::string BaseName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::shared_ptr<Object> ReadAsset(const fs::path& file, std::string_view path, const KindEnding& k,
                                  const ResourceQuery& query) {
  LoadInput in;
  in.fileName = std::string(path) + std::string(k.ending);
  in.assetPath = std::string(path);
  in.baseName = BaseName(path);
  std::optional<std::string> text = ReadBounded(file, in.fileName, Resources::kMaxFileBytes);
  if (!text) return nullptr;
  in.text = std::move(*text);
  return LoadOfKind(std::move(in), k, query);
}

// The file `path` + ending when it exists and its asset fits the query; cached on success.
// `found` is set when the file exists, whether or not it fits.
std::shared_ptr<Object> LoadFile(std::string_view path, const KindEnding& k,
                                 const ResourceQuery& query, bool* found) {
  // Ruled out before the disk is touched; `found` then stays false even when the file exists.
  if (!(query.kinds & k.kind)) return nullptr;
  CheckedPath checked =
      CheckedJoin(Folders::BuiltinResources(), std::string(path) + std::string(k.ending));
  std::error_code ec;
  // The error code keeps this from throwing; a file that cannot be examined counts as absent.
  if (!checked || !fs::is_regular_file(checked.path, ec)) return nullptr;
  if (found) *found = true;

  ResourcesState& s = State();
  // Includes the ending, so "words.txt" and "words.json" are cached apart.
  const std::string key = checked.path.string();
  if (auto it = s.cache.find(key); it != s.cache.end()) {
    const std::shared_ptr<Object>& cached = it->second;
    // A cached asset of the wrong type is not an error: Load goes on to the next ending.
    return !query.accepts || query.accepts(*cached) ? cached : nullptr;
  }
  // Not cached but marked as loading means a load further up the call stack is still building this
  // file.
  if (s.loading.count(key)) {
    Log::Error("Resources: \"" + std::string(path) + std::string(k.ending) +
               "\" refers back to itself");
    return nullptr;
  }
  // Must be set before ReadAsset, whose work may load other assets. It is cleared even when the
  // load fails, so a later request can try again.
  s.loading.insert(key);
  std::shared_ptr<Object> obj = ReadAsset(checked.path, path, k, query);
  s.loading.erase(key);
  if (!obj) return nullptr;
  const bool accepted = !query.accepts || query.accepts(*obj);
  // A registered kind's asset does not depend on the query, so it is kept even when this
  // query wanted another type; a data asset is only built for a type that fits.
  if (accepted || k.kind == kRegisteredKind) s.cache[key] = obj;
  return accepted ? obj : nullptr;
}

bool IsBuiltinKindType(std::type_index type) {
  return type == typeid(TextAsset) || type == typeid(Template) || type == typeid(SceneAsset);
}

}  // namespace

ResourceQuery Resources::QueryFor(std::type_index type) {
  ResourceQuery q;
  // No `accepts` and the default mask: any file kind may answer.
  if (type == typeid(Object) || type == typeid(Asset)) return q;
  if (type == typeid(TextAsset)) {
    q.kinds = kTextKind;
  } else if (type == typeid(Template)) {
    q.kinds = kTemplateKind;
  } else if (type == typeid(SceneAsset)) {
    q.kinds = kSceneKind;
  } else if (AssetKinds::Makes(type)) {
    q.kinds = kRegisteredKind;
  } else {
    // The kind alone cannot settle whether the type fits, so `accepts` checks the object.
    q.kinds = kDataKind | kRegisteredKind;
  }
  const TypeDesc* wanted = IsBuiltinKindType(type) ? nullptr : Types::Find(type);
  q.accepts = [type, wanted](const Object& o) {
    // An exact match needs no registry entry; derived types fit only when both types are
    // registered.
    if (std::type_index(typeid(o)) == type) return true;
    const TypeDesc* actual = Types::Of(&o);
    return wanted && actual && actual->IsA(wanted);
  };
  return q;
}

std::shared_ptr<Object> Resources::Load(std::string_view path, std::type_index type) {
  return Load(path, QueryFor(type));
}

std::shared_ptr<Object> Resources::Load(std::string_view path, const ResourceQuery& query) {
  if (Refused(path)) return nullptr;
  // A file that fails to load or does not fit does not end the search; the next ending still gets
  // its turn.
  for (const KindEnding& k : Endings()) {
    if (auto obj = LoadFile(path, k, query, nullptr)) return obj;
  }
  return nullptr;
}

int Resources::UnloadUnused() {
  auto& cache = State().cache;
  int dropped = 0;
  // Dropping one asset may release the last hold on another (a data asset's references).
  for (bool again = true; again;) {
    again = false;
    for (auto it = cache.begin(); it != cache.end();) {
      // A count of one is the cache's own hold. If A holds B and B comes first in the map, the
      // first pass drops A, the second B, and the third finds nothing and ends the loop.
      if (it->second.use_count() == 1) {
        it = cache.erase(it);
        ++dropped;
        again = true;
      } else {
        ++it;
      }
    }
  }
  return dropped;
}

AssetResolver Resources::Resolver() {
  return [](std::string_view path, std::type_index expected) -> std::shared_ptr<Object> {
    std::size_t dot = path.rfind('.');
    std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "v1.2/words" has no ending.
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
      std::string_view ending = path.substr(dot);
      for (const KindEnding& k : Endings()) {
        if (k.ending != ending) continue;
        std::string_view stem = path.substr(0, dot);
        if (stem.empty() || Refused(stem)) return nullptr;
        bool found = false;
        std::shared_ptr<Object> obj = LoadFile(stem, k, QueryFor(expected), &found);
        // An existing file settles the reference, even when it is bad or of the wrong type.
        if (found) return obj;
        // "notes.txt" can then still find "notes.txt.json" through Load.
        break;  // no such file: maybe the ending is part of the name
      }
    }
    return Load(path, expected);
  };
}

}  // namespace engine
