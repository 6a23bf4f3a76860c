/*
 * Keeps the list of loaded packages and turns their table entries into shared objects and scene
 * documents. LoadFromFile opens a file and Register adds it to the list; LoadAsset then goes
 * through Find, FromCache, a file read and Build, which fills the cache. References inside an
 * asset being built come back through Resolver, so loads can nest. Register also makes sure that a
 * running world has a scene source, which asks the packages for a level by name. Unload clears
 * loaded_, after which the lookups find nothing.
 */
#include "engine/assets/package.h"

#include <system_error>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/package_impl.h"
#include "engine/assets/package_manifest.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;
using namespace package_detail;

namespace package_detail {
namespace {

struct Registry {
  std::vector<std::shared_ptr<PackageImpl>> loaded;
  // Alive while the current world holds our scene source: a new world needs a new one.
  std::weak_ptr<int> sourceAlive;
};

// The reset is registered once, on the first call, by the initializer of a static local.
Registry& Reg() {
  static Registry r;
  static const bool registered = [] {
    StaticReset::Register(&r, [] {
      // Never touches the world: resets run after it is gone.
      auto loaded = r.loaded;
      // Walks a copy because Unload erases the package from r.loaded. Passing false drops the
      // cached references without destroying the objects.
      for (auto& p : loaded) p->Unload(false);
      r = Registry{};
    });
    return true;
  }();
  (void)registered;
  return r;
}

void EnsureSceneSource() {
  Registry& r = Reg();
  // The source's closure owns the token, so the weak pointer expires when the world drops its
  // sources; until then a second source would only repeat the first.
  if (!r.sourceAlive.expired() || !Engine::IsRunning()) return;
  auto alive = std::make_shared<int>(0);
  r.sourceAlive = alive;
  Scenes::AddSource([alive](std::string_view levelName) -> std::optional<SceneDocument> {
    // The latest loaded package wins, as the latest source does.
    auto loaded = Reg().loaded;
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
      if (auto doc = (*it)->FindScene(levelName)) return doc;
    }
    return std::nullopt;
  });
}

// File name without its last ending: "assets/ui/x.template" gives "x", "a.b.txt" gives "a.b", and
// ".x" stays whole because its dot comes first.
std::string BaseName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = file.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot));
}

// The kind of an asset path from its ending; the dependency manifest goes without one.
std::optional<resources_detail::KindEnding> KindOf(std::string_view path) {
  // Table paths are lower-case, so the constant has to be lowered too before the two can match.
  if (path == LowerCase(PackageManifest::kAssetName)) {
    return resources_detail::KindEnding{".manifest", kRegisteredKind};
  }
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // A dot in a directory name is no ending: in "assets/v1.2/readme" the last dot is at 9 and the
  // last slash at 11, so the path has no kind.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::nullopt;
  for (const auto& k : resources_detail::Endings()) {
    if (k.ending == path.substr(dot)) return k;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::shared_ptr<PackageImpl>>& Loaded() {
  return Reg().loaded;
}

// Makes different spellings of one file, such as a relative path or a symbolic link, compare
// equal. When the file system cannot resolve the path, the absolute path tidied as text stands in
// for it.
fs::path KeyOf(const fs::path& file) {
  std::error_code ec;
  fs::path key = fs::weakly_canonical(file, ec);
  return ec ? fs::absolute(file, ec).lexically_normal() : key;
}

// Null when the key is already listed. Asynchronous loads rely on this check, since two of them
// can open the same file before either is registered.
std::shared_ptr<PackageImpl> Register(std::shared_ptr<PackageFile> file, const fs::path& given) {
  fs::path key = KeyOf(given);
  for (const auto& p : Reg().loaded) {
    if (p->key() == key) {
      Log::Error("Package \"" + given.string() + "\" is already loaded");
      return nullptr;
    }
  }
  auto pkg = std::make_shared<PackageImpl>(std::move(file), given, std::move(key));
  Reg().loaded.push_back(pkg);
  EnsureSceneSource();
  return pkg;
}

void Unregister(const PackageImpl* package) {
  std::erase_if(Reg().loaded, [&](const auto& p) { return p.get() == package; });
}

// The names are copied out of the table because Unload lets go of file_. Both lists keep the
// table's order.
PackageImpl::PackageImpl(std::shared_ptr<PackageFile> file, fs::path given, fs::path key)
    : file_(std::move(file)), given_(std::move(given)), key_(std::move(key)) {
  name_ = file_->table().name;
  SetName(name_);
  for (const auto& e : file_->table().assets) assetNames_.push_back(e.path);
  for (const auto& e : file_->table().scenes) levelNames_.push_back(e.levelName);
}

std::vector<std::string> PackageImpl::GetAllAssetNames() const {
  return loaded_ ? assetNames_ : std::vector<std::string>{};
}

std::vector<std::string> PackageImpl::GetAllScenePaths() const {
  return loaded_ ? levelNames_ : std::vector<std::string>{};
}

// Expects a path that is already lowered. The pointer leads into the table owned by file_, so it
// must not be kept across an Unload.
const TableEntry* PackageImpl::Find(std::string_view lowerPath) const {
  if (!loaded_) return nullptr;
  for (const auto& e : file_->table().assets) {
    if (e.path == lowerPath) return &e;
  }
  return nullptr;
}

bool PackageImpl::Contains(std::string_view assetPath) const {
  return Find(LowerCase(assetPath)) != nullptr;
}

// Null has two meanings, told apart by `cached`: false means the asset still has to be built, true
// means it exists but does not fit the query, so reading it again would not help.
std::shared_ptr<Object> PackageImpl::FromCache(const TableEntry& entry, const ResourceQuery& query,
                                               bool* cached) const {
  auto it = cache_.find(entry.path);
  *cached = it != cache_.end();
  if (!*cached) return nullptr;
  return !query.accepts || query.accepts(*it->second) ? it->second : nullptr;
}

std::shared_ptr<Object> PackageImpl::Build(const TableEntry& entry, std::string bytes,
                                           const ResourceQuery& query) {
  const std::string shown = given_.string() + ":" + entry.path;
  auto kind = KindOf(entry.path);
  if (!kind) {
    Log::Error("Package \"" + given_.string() + "\": \"" + entry.path + "\" is of no asset kind");
    return nullptr;
  }
  // A kind the query does not ask for is an ordinary miss, so nothing is logged.
  if (!(query.kinds & kind->kind)) return nullptr;
  // An asset enters the cache only after it is built, so a cycle cannot end there. If a refers to
  // b and b to a, the second request for a arrives here while a is still in loading_, and b's
  // reference gets null.
  if (loading_.count(entry.path)) {
    Log::Error("Package \"" + given_.string() + "\": \"" + entry.path + "\" refers back to itself");
    return nullptr;
  }
  resources_detail::LoadInput in;
  in.text = std::move(bytes);
  in.fileName = shown;
  in.assetPath = entry.path;
  in.baseName = BaseName(entry.path);
  in.resolver = Resolver();
  loading_.insert(entry.path);
  std::shared_ptr<Object> obj = resources_detail::LoadOfKind(std::move(in), *kind, query);
  loading_.erase(entry.path);
  // The package may have been unloaded by a document it built.
  if (!obj || !loaded_) return nullptr;
  // A registered kind is cached even when this query refuses it, so a later request for a fitting
  // type finds it; the present caller still gets null.
  const bool accepted = !query.accepts || query.accepts(*obj);
  // As for the built-in resources: a data asset is only built for a type that fits it.
  if (accepted || kind->kind == kRegisteredKind) cache_[entry.path] = obj;
  return accepted ? obj : nullptr;
}

std::shared_ptr<Object> PackageImpl::LoadAsset(std::string_view assetPath, std::type_index type) {
  if (!loaded_) {
    Log::Error("Package \"" + given_.string() + "\" is unloaded: cannot load \"" +
               std::string(assetPath) + "\"");
    return nullptr;
  }
  const TableEntry* entry = Find(LowerCase(assetPath));
  if (!entry) return nullptr;
  const ResourceQuery query = Resources::QueryFor(type);
  bool cached = false;
  // A cached object of the wrong type ends the search here with null, before the file is read.
  if (auto obj = FromCache(*entry, query, &cached); obj || cached) return obj;
  std::string error;
  std::optional<std::string> bytes = file_->Read(*entry, &error);
  if (!bytes) {
    Log::Error(error);
    return nullptr;
  }
  return Build(*entry, std::move(*bytes), query);
}

// Level names are compared exactly, unlike asset paths, which are lowered first. The text is read
// from the file on each call, as scenes are not cached.
std::optional<SceneDocument> PackageImpl::FindScene(std::string_view levelName) {
  if (!loaded_) return std::nullopt;
  for (const auto& e : file_->table().scenes) {
    if (e.levelName != levelName) continue;
    std::string error;
    std::optional<std::string> text = file_->Read(e, &error);
    if (!text) {
      Log::Error(error);
      return std::nullopt;
    }
    SceneDocument doc;
    doc.name = e.levelName;
    doc.text = std::move(*text);
    doc.documentName = given_.string() + ":" + e.path;
    doc.resolveAsset = Resolver();
    return doc;
  }
  return std::nullopt;
}

AssetResolver PackageImpl::Resolver() {
  // Weak, so that a resolver kept by a document does not keep the package alive.
  std::weak_ptr<PackageImpl> weak = weak_from_this();
  // The same package first, then the other loaded packages, then the built-in resources.
  return [weak](std::string_view path, std::type_index type) -> std::shared_ptr<Object> {
    const std::string lower = LowerCase(path);
    auto self = weak.lock();
    // The first package that lists the path decides: if its asset is bad or of another type, the
    // result is null and no other package is tried.
    if (self && self->Find(lower)) return self->LoadAsset(lower, type);
    auto loaded = Loaded();
    // Walks a copy, because loading an asset can load or unload packages and so change the list.
    for (const auto& p : loaded) {
      if (p != self && p->Find(lower)) return p->LoadAsset(lower, type);
    }
    return Resources::Resolver()(path, type);
  };
}

void PackageImpl::Unload(bool unloadAllLoadedObjects) {
  if (!loaded_) return;
  loaded_ = false;
  // Keeps this object alive while it leaves the list that owns it.
  auto self = shared_from_this();
  Unregister(this);
  file_.reset();  // closes the file unless an asynchronous read still holds it
  // The assets are moved aside and the cache emptied before any is destroyed, so the cache never
  // holds a destroyed object.
  std::vector<std::shared_ptr<Object>> assets;
  for (auto& [path, obj] : cache_) assets.push_back(obj);
  cache_.clear();
  if (unloadAllLoadedObjects) DestroyAssets(assets);
}

}  // namespace package_detail

std::shared_ptr<Package> Package::LoadFromFile(const fs::path& file) {
  // Register checks the key again; testing it here first saves opening and parsing a file that
  // would be refused.
  const fs::path key = KeyOf(file);
  for (const auto& p : Loaded()) {
    if (p->key() == key) {
      Log::Error("Package \"" + file.string() + "\" is already loaded");
      return nullptr;
    }
  }
  std::string error;
  std::shared_ptr<PackageFile> opened = PackageFile::Open(file, &error);
  if (!opened) {
    Log::Error(error);
    return nullptr;
  }
  return Register(std::move(opened), file);
}

std::vector<std::shared_ptr<Package>> Package::AllLoaded() {
  const auto& loaded = Loaded();
  return {loaded.begin(), loaded.end()};
}

}  // namespace engine
