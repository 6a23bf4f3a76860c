// Content packages: the engine's own file format holding assets and scenes of one game.
//
// File layout: the 8-byte magic "MBPKG\0\0\1", a little-endian uint32 length of the table of
// contents, the table of contents as JSON, then the asset bytes back to back. The table:
//   {"name": "<package name>",
//    "assets": [{"path": "assets/game/abc/ui/x.template", "offset": N, "size": N}, ...],
//    "scenes": [{"name": "<level name>", "path": "assets/.../x.scene", "offset": N, "size": N}]}
// Asset paths are lower-case project paths; the ending decides the kind as for the built-in
// resources (textures from .png and .jpg, text, templates, scenes, data assets, fonts and the
// registered kinds). Offsets count from the first byte after the table.
//
// A loaded package keeps its file open and reads asset bytes on demand, so an installed file
// may be replaced by rename meanwhile. One file is loaded once at a time: loading it again
// while it is loaded fails (logged). Scenes of loaded packages are found by Scenes::Load and
// Scenes::LoadAsync by level name. Main thread, except the asynchronous loads' file reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/object.h"

namespace engine {

class Package;

// An asynchronous package load; `package` is set once done (null when it failed).
class PackageLoadOperation : public AsyncOperation {
 public:
  virtual std::shared_ptr<Package> package() const = 0;
};

// An asynchronous asset request; `asset` is set once done (null when missing or bad).
class AssetLoadOperation : public AsyncOperation {
 public:
  virtual std::shared_ptr<Object> asset() const = 0;
};

class Package : public Object {
 public:
  // No package's table of contents is read past this size, and no asset past kMaxAssetBytes.
  static constexpr std::uint32_t kMaxTableBytes = 16u << 20;
  static constexpr std::uint64_t kMaxAssetBytes = 256ull << 20;

  // Null, with the reason logged naming the file, when missing, truncated or malformed.
  static std::shared_ptr<Package> LoadFromFile(const std::filesystem::path& file);
  static std::shared_ptr<PackageLoadOperation> LoadFromFileAsync(const std::filesystem::path& file);
  // Every package loaded now.
  static std::vector<std::shared_ptr<Package>> AllLoaded();

  // The package name written into it (e.g. "mainapp/ui").
  virtual const std::string& packageName() const = 0;
  virtual const std::filesystem::path& file() const = 0;
  virtual bool IsLoaded() const = 0;

  // Lower-case asset paths, in table order; and the level names of its scenes.
  virtual std::vector<std::string> GetAllAssetNames() const = 0;
  virtual std::vector<std::string> GetAllScenePaths() const = 0;
  virtual bool Contains(std::string_view assetPath) const = 0;

  // The asset at `assetPath` (compared lower-cased) fitting `type` (Object: any); loaded once
  // and shared while the package stays loaded. Null when missing, of another type, or bad.
  virtual std::shared_ptr<Object> LoadAsset(std::string_view assetPath, std::type_index type) = 0;
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view assetPath) {
    return std::dynamic_pointer_cast<T>(LoadAsset(assetPath, std::type_index(typeid(T))));
  }
  virtual std::shared_ptr<AssetLoadOperation> LoadAssetAsync(std::string_view assetPath,
                                                             std::type_index type) = 0;

  // Closes the file and forgets its assets and scenes. With `unloadAllLoadedObjects`, assets
  // loaded from it are also destroyed (live holders then see destroyed objects).
  virtual void Unload(bool unloadAllLoadedObjects) = 0;
};

// Builds a package file; the packer and tests use it.
class PackageWriter {
 public:
  explicit PackageWriter(std::string packageName);
  // `assetPath` is stored lower-cased. False when the path is empty or already present.
  bool AddAsset(std::string_view assetPath, std::string bytes);
  bool AddScene(std::string_view levelName, std::string_view assetPath, std::string sceneText);
  // Written atomically; false with `error` set on failure.
  bool Write(const std::filesystem::path& file, std::string* error) const;

 private:
  struct Entry {
    std::string path;
    std::string levelName;  // scenes only
    std::string bytes;
  };
  std::string name_;
  std::vector<Entry> assets_;
  std::vector<Entry> scenes_;
};

}  // namespace engine
