// Private to engine/assets: a loaded package, the list of loaded packages and the end-of-frame
// work (finishing asynchronous loads, ending the handles of destroyed assets).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/package.h"
#include "engine/assets/package_file.h"
#include "engine/assets/resources.h"

namespace engine::package_detail {

class PackageImpl final : public Package, public std::enable_shared_from_this<PackageImpl> {
 public:
  PackageImpl(std::shared_ptr<PackageFile> file, std::filesystem::path given,
              std::filesystem::path key);

  const std::string& packageName() const override { return name_; }
  const std::filesystem::path& file() const override { return given_; }
  bool IsLoaded() const override { return loaded_; }
  std::vector<std::string> GetAllAssetNames() const override;
  std::vector<std::string> GetAllScenePaths() const override;
  bool Contains(std::string_view assetPath) const override;
  std::shared_ptr<Object> LoadAsset(std::string_view assetPath, std::type_index type) override;
  std::shared_ptr<AssetLoadOperation> LoadAssetAsync(std::string_view assetPath,
                                                     std::type_index type) override;
  void Unload(bool unloadAllLoadedObjects) override;

  const std::filesystem::path& key() const { return key_; }
  // The entry of a lower-case path, or null.
  const TableEntry* Find(std::string_view lowerPath) const;
  // The cached asset of `entry` when there is one and it fits; `cached` tells whether any was.
  std::shared_ptr<Object> FromCache(const TableEntry& entry, const ResourceQuery& query,
                                    bool* cached) const;
  // Turns bytes read from the file into the entry's asset and caches it (main thread).
  std::shared_ptr<Object> Build(const TableEntry& entry, std::string bytes,
                                const ResourceQuery& query);
  // The scene document of a level name, read now; none when the package has no such scene.
  std::optional<SceneDocument> FindScene(std::string_view levelName);
  const std::shared_ptr<PackageFile>& handle() const { return file_; }

 private:
  AssetResolver Resolver();

  std::shared_ptr<PackageFile> file_;
  std::filesystem::path given_;
  std::filesystem::path key_;
  std::string name_;
  std::vector<std::string> assetNames_;
  std::vector<std::string> levelNames_;
  bool loaded_ = true;
  std::map<std::string, std::shared_ptr<Object>, std::less<>> cache_;
  std::set<std::string, std::less<>> loading_;  // being built now: a reference back is a cycle
};

// The packages loaded now, in load order.
std::vector<std::shared_ptr<PackageImpl>>& Loaded();
// The file's identity for "loaded once at a time".
std::filesystem::path KeyOf(const std::filesystem::path& file);
// Null (logged) when a package of the same file is loaded already.
std::shared_ptr<PackageImpl> Register(std::shared_ptr<PackageFile> file,
                                      const std::filesystem::path& given);
void Unregister(const PackageImpl* package);

// Work finished at the end of the frame; answers true once it is done and may be dropped.
using EndOfFrameWork = std::function<bool()>;
void AddEndOfFrameWork(EndOfFrameWork work);
// Marks the assets now and ends their handles at the end of the frame.
void DestroyAssets(const std::vector<std::shared_ptr<Object>>& assets);

}  // namespace engine::package_detail
