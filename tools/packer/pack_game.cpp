/*
 * Packs one game from its package map: reads the sources into package writers, derives package
 * dependencies from the references in documents, then writes the packages, the manifests and, on
 * request, the server layout. Packer::Run chains these phases and stops at the first failure.
 * Their order is fixed: references can be resolved only when the contents of all packages are
 * indexed, and the manifests need the hashes and sizes of the written files. The packages in the
 * map, writers_ and built_ share one index, and built_ carries the results between phases. Nothing
 * here removes files written before a failure.
 */
#include "tools/packer/pack_game.h"

#include <map>
#include <set>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/package.h"
#include "engine/assets/package_manifest.h"
#include "engine/storage/checked_path.h"
#include "engine/storage/file_io.h"
#include "src/content/core/common.h"
#include "src/content/core/json_file.h"
#include "src/content/core/resources_manifest.h"
#include "src/content/core/resources_packages.h"
#include "src/foundation/core/text_case.h"
#include "tools/packer/mainapp_index.h"
#include "tools/packer/package_map.h"
#include "tools/packer/server_layout.h"
#include "tools/packer/source_tree.h"

namespace mossbay {

namespace fs = std::filesystem;
using packer::MainAppIndex;
using packer::MapPackage;
using packer::PackageMap;

namespace {

// The state of one package, filled phase by phase: reading sets the map entry, contents and
// references, resolving the dependencies, writing the file, size and hash. The map pointer leads
// into map_.packages, so that vector must not change once reading has begun.
struct Built {
  const MapPackage* map = nullptr;
  std::vector<std::string> assets;  // lower-case paths, in package order
  // In the same order as the map entry's scenes, which WriteConfiguration relies on to pair them
  // by index.
  std::vector<std::string> scenes;
  std::vector<std::string> references;  // from its documents, in the order met
  std::vector<std::string> dependencies;
  fs::path file;
  std::int64_t size = 0;
  // Stays 0 for a package that the map does not mark for compression.
  std::int64_t compressSize = 0;
  engine::PackageHash hash;
};

class Packer {
 public:
  Packer(const fs::path& sourceDir, const fs::path& installedRoot, const fs::path& serverRoot)
      : sourceDir_(sourceDir), installedRoot_(installedRoot), serverRoot_(serverRoot) {}

  bool Run(std::string_view mapText, std::string* error) {
    return packer::ParsePackageMap(mapText, &map_, error) && Prepare(error) &&
           ReadPackages(error) && ResolveDependencies() && WritePackages(error) &&
           WriteConfiguration(error) && WriteServer(error);
  }

 private:
  // Puts the game's name before the reason and returns false, so a phase can fail in one
  // statement.
  bool Fail(std::string* error, const std::string& why) {
    if (error) *error = map_.game + ": " + why;
    return false;
  }

  bool Prepare(std::string* error) {
    // The folder name comes from the map, so it goes through the checked join before anything is
    // created.
    engine::CheckedPath folder = engine::CheckedJoin(installedRoot_, map_.folder);
    if (!folder) return Fail(error, std::string("installed folder refused: ") + folder.reason());
    gameFolder_ = folder.path;
    std::error_code ec;
    fs::create_directories(gameFolder_, ec);
    if (ec) return Fail(error, "cannot create " + gameFolder_.string() + ": " + ec.message());
    // The main app takes no packages from another app, so its index stays empty.
    if (map_.folder == Common::MAINAPP) return true;
    // A main app named in the map must exist. Without that entry the one beside the game in the
    // installed root is used, and its absence is accepted: references to it are then simply not
    // found.
    const fs::path mainapp = map_.mainapp ? *map_.mainapp : installedRoot_ / Common::MAINAPP;
    std::string why;
    if (!packer::LoadMainAppIndex(mainapp, map_.mainapp.has_value(), &mainapp_, &why))
      return Fail(error, why);
    return true;
  }

  bool ReadFile(const fs::path& file, std::string* bytes, std::string* error) {
    engine::ReadFileResult read = engine::ReadFileBounded(file, engine::Package::kMaxAssetBytes);
    if (!read.ok()) return Fail(error, "cannot read " + file.string() + " " + read.detail);
    *bytes = std::move(read.bytes);
    return true;
  }

  // Collects the references of one source into the package's list, which grows over all its
  // documents. A file that is no document passes with nothing added.
  bool Scan(const std::string& lowerPath, const std::string& text, Built* built,
            std::string* error) {
    if (!packer::IsDocumentPath(lowerPath)) return true;
    std::string why;
    if (!packer::FindAssetReferences(text, &built->references, &why))
      return Fail(error, lowerPath + " " + why);
    return true;
  }

  bool ReadPackages(std::string* error) {
    for (const MapPackage& package : map_.packages) {
      Built built;
      built.map = &package;
      auto writer = std::make_unique<engine::PackageWriter>(package.name);
      std::vector<packer::SourceFile> files;
      std::string why;
      for (const std::string& entry : package.assets) {
        if (!packer::CollectSourceFiles(sourceDir_, entry, &files, &why)) return Fail(error, why);
      }
      for (const packer::SourceFile& source : files) {
        std::string bytes;
        if (!ReadFile(source.file, &bytes, error)) return false;
        const std::string lower = AsciiLower(source.projectPath);
        // The scan has to come before AddAsset, which takes the bytes by move.
        if (!Scan(lower, bytes, &built, error)) return false;
        if (!writer->AddAsset(source.projectPath, std::move(bytes)))
          return Fail(error, package.name + " holds " + lower + " twice");
        built.assets.push_back(lower);
      }
      for (const packer::MapScene& scene : package.scenes) {
        std::vector<packer::SourceFile> one;
        // A scene entry must lead to exactly one file. When the collector gives no reason of its
        // own, the count was wrong, for example a folder with two files, and the message is made
        // here.
        if (!packer::CollectSourceFiles(sourceDir_, scene.path, &one, &why) || one.size() != 1)
          return Fail(error, why.empty() ? "scene " + scene.path + " is no file" : why);
        std::string text;
        if (!ReadFile(one[0].file, &text, error)) return false;
        const std::string lower = AsciiLower(one[0].projectPath);
        if (!Scan(lower, text, &built, error)) return false;
        if (!writer->AddScene(scene.level, one[0].projectPath, std::move(text)))
          return Fail(error, package.name + " holds scene " + lower + " twice");
        built.scenes.push_back(lower);
      }
      // Both lists grow together, and only for a package read completely, so index i means the
      // same package in each.
      writers_.push_back(std::move(writer));
      built_.push_back(std::move(built));
    }
    // Indexed only after all packages are read, so a package can refer to one that comes later in
    // the map. A path held by two packages belongs to the earlier one.
    for (std::size_t i = 0; i < built_.size(); ++i) {
      for (const std::string& path : built_[i].assets) ownIndex_.try_emplace(path, i);
      for (const std::string& path : built_[i].scenes) ownIndex_.try_emplace(path, i);
    }
    return true;
  }

  // Turns asset references into package names, looking in the package itself, then in the game's
  // packages, then in the main app. In a hero package, a reference to a page texture packed in
  // "game002/art" becomes the dependency "game002/art". It has no failing case and returns true to
  // fit the chain in Run.
  bool ResolveDependencies() {
    for (Built& built : built_) {
      const std::set<std::string> own(built.assets.begin(), built.assets.end());
      std::unordered_set<std::string> added;
      for (const std::string& ref : built.references) {
        // An asset the package holds itself needs no dependency, even if ownIndex_ assigns the
        // same path to an earlier package.
        if (own.count(ref)) continue;
        std::string target;
        if (auto it = ownIndex_.find(ref); it != ownIndex_.end()) {
          target = built_[it->second].map->name;
        } else if (auto m = mainapp_.packageOfAsset.find(ref); m != mainapp_.packageOfAsset.end()) {
          target = m->second;
        } else {
          continue;  // left to the built-in resources
        }
        // The name check covers the package's own scenes, which are not in the own set. The added
        // set drops repeats while the vector keeps the order in which the packages were first met.
        if (target != built.map->name && added.insert(target).second)
          built.dependencies.push_back(target);
      }
    }
    return true;
  }

  bool WritePackages(std::string* error) {
    for (std::size_t i = 0; i < built_.size(); ++i) {
      Built& built = built_[i];
      // Package names may contain folders: "game002/art" lands in a "game002" folder inside the
      // game's folder, hence the parent folders made below.
      engine::CheckedPath file = engine::CheckedJoin(gameFolder_, built.map->name);
      if (!file) return Fail(error, built.map->name + " refused: " + file.reason());
      std::error_code ec;
      fs::create_directories(file.path.parent_path(), ec);
      std::string why;
      if (!writers_[i]->Write(file.path, &why)) return Fail(error, why);
      built.file = file.path;
      // Size and hash are taken from the file on disk, so the manifests describe the bytes
      // actually written. ec is set anew by this call and checked together with the hash.
      built.size = static_cast<std::int64_t>(fs::file_size(file.path, ec));
      built.hash = engine::PackageHash::OfFile(file.path);
      if (ec || !built.hash.isValid()) return Fail(error, "cannot read back " + file.path.string());
    }
    return true;
  }

  // Builds a manifest that is complete by itself: the game's packages plus each main-app package
  // they need, directly or not. If hero needs main-app package A and A needs B, all three get an
  // entry, with A's and B's hashes copied from the main app's manifest.
  std::string DependencyManifestJson() const {
    engine::PackageManifest manifest;
    std::set<std::string> mainappNeeded;
    for (const Built& built : built_) {
      manifest.Set(built.map->name, {built.hash, built.dependencies});
      for (const std::string& dep : built.dependencies) {
        // A dependency that is not one of the game's packages can only come from the main-app
        // index, which has entries only when its manifest was loaded. That is why the manifest can
        // be used here and below without a null check.
        if (ownIndexNames().count(dep)) continue;
        for (const std::string& name : mainapp_.Closure(dep)) mainappNeeded.insert(name);
      }
    }
    for (const std::string& name : mainappNeeded) {
      manifest.Set(name, {mainapp_.manifest->GetAssetBundleHash(name),
                          mainapp_.manifest->GetDirectDependencies(name)});
    }
    return manifest.ToJson();
  }

  std::set<std::string> ownIndexNames() const {
    std::set<std::string> names;
    for (const Built& built : built_) names.insert(built.map->name);
    return names;
  }

  bool WriteConfiguration(std::string* error) {
    // Made even without a server root, because compression goes through it in both cases; only
    // Prepare depends on the root.
    server_ = std::make_unique<packer::ServerLayout>();
    std::string why;
    if (!serverRoot_.empty() && !server_->Prepare(serverRoot_, map_.game, map_.version, &why))
      return Fail(error, why);
    // Compression runs before the resource manifest is filled in, since the compressed size is
    // recorded there.
    for (Built& built : built_) {
      if (!built.map->compress) continue;
      if (!server_->Compress(built.file, built.map->name, gameFolder_, &built.compressSize, &why))
        return Fail(error, why);
    }

    engine::PackageWriter manifestPackage(Common::MAIN_MANIFEST_FILE_NAME);
    // The dependency manifest is itself a package, holding one asset under a fixed name.
    manifestPackage.AddAsset(engine::PackageManifest::kAssetName, DependencyManifestJson());
    if (!manifestPackage.Write(gameFolder_ / Common::MAIN_MANIFEST_FILE_NAME, &why))
      return Fail(error, why);

    ResourcesManifest resources;
    resources.Data.Version = map_.version;
    for (const Built& built : built_) {
      ResourcesManifestData::AssetBundle& bundle = resources.Data.AssetBundles[built.map->name];
      bundle.AssetBundleName = built.map->name;
      bundle.Assets = built.assets;
      bundle.Scenes = built.scenes;
      bundle.Size = built.size;
      bundle.CompressSize = built.compressSize;
      bundle.IsCompress = built.map->compress;
      bundle.IsPermanent = built.map->permanent;
      for (std::size_t s = 0; s < built.map->scenes.size(); ++s) {
        const std::string& level = built.map->scenes[s].level;
        resources.Data.Scenes[level] = {level, built.scenes[s], ""};
      }
    }
    if (!resources.Save((gameFolder_ / Common::RESOURCES_MANIFEST_FILE_NAME).string()))
      return Fail(error, "cannot write ResourcesManifest.cfg");

    ResourcesPackages lists;
    for (const auto& [name, assets] : map_.resourcePackages) {
      ResourcesPackagesData::Package& package = lists.Data.Packages[name];
      package.Name = name;
      for (const std::string& asset : assets) {
        const std::string lower = AsciiLower(asset);
        // A listed asset must be in a package of the game or of the main app, compared in lower
        // case; a scene path counts too. Anything else stops the packing, so the list names
        // nothing that is not packed.
        if (!ownIndex_.count(lower) && !mainapp_.packageOfAsset.count(lower))
          return Fail(error, "resource package " + name + " names " + asset + ", in no package");
        package.AssetList.push_back(lower);
      }
    }
    if (!lists.Save((gameFolder_ / Common::RESOURCES_PACKAGE_FILE_NAME).string()))
      return Fail(error, "cannot write ResourcesPackage.cfg");
    return true;
  }

  // Runs last, because it copies the configuration files that WriteConfiguration has just written.
  // Compressed packages were already handed to the layout there, so only the plain ones are
  // copied.
  bool WriteServer(std::string* error) {
    if (serverRoot_.empty()) return true;
    std::string why;
    for (const char* name : Common::MAIN_CONFIG_NAME_ARRAY) {
      if (!server_->Copy(gameFolder_ / name, name, &why)) return Fail(error, why);
    }
    for (const Built& built : built_) {
      if (built.map->compress) continue;
      if (!server_->Copy(built.file, built.map->name, &why)) return Fail(error, why);
    }
    return true;
  }

  fs::path sourceDir_, installedRoot_, serverRoot_, gameFolder_;
  PackageMap map_;
  MainAppIndex mainapp_;
  std::vector<std::unique_ptr<engine::PackageWriter>> writers_;
  std::vector<Built> built_;
  // Lower-case asset or scene path to the index in built_ of the first package holding it.
  std::unordered_map<std::string, std::size_t> ownIndex_;
  std::unique_ptr<packer::ServerLayout> server_;
};

}  // namespace

// Each call gets a fresh Packer, since its lists only grow and a second run would add to the
// first.
bool PackGameFromText(const fs::path& sourceDir, std::string_view mapText,
                      const fs::path& installedRoot, const fs::path& serverRoot,
                      std::string* error) {
  Packer packer(sourceDir, installedRoot, serverRoot);
  return packer.Run(mapText, error);
}

bool PackGame(const fs::path& sourceDir, const fs::path& mapFile, const fs::path& installedRoot,
              const fs::path& serverRoot, std::string* error) {
  // The map may be at most 16 << 20 = 16,777,216 bytes.
  engine::ReadFileResult read = engine::ReadFileBounded(mapFile, 16u << 20);
  if (!read.ok()) {
    if (error) *error = "cannot read the package map " + mapFile.string() + " " + read.detail;
    return false;
  }
  return PackGameFromText(sourceDir, read.bytes, installedRoot, serverRoot, error);
}

}  // namespace mossbay
