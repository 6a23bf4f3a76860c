// The dependency manifest of a game's packages. It travels as a package itself: the file
// named "AssetBundle" in a game's package folder is a package holding one asset named
// "AssetBundleManifest" (a JSON ".manifest" text):
//   {"packages": {"<name>": {"hash": "<32 lower-case hex>", "dependencies": ["<name>", ...]}}}
// The hash is the first 128 bits of the SHA-256 of the package file.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

// 128 bits as 32 lower-case hex digits; invalid (all zero) when unknown.
struct PackageHash {
  std::string hex;
  bool isValid() const;
  bool operator==(const PackageHash&) const = default;
  // Of a file's bytes; invalid when the file cannot be read.
  static PackageHash OfFile(const std::filesystem::path& file);
  static PackageHash OfBytes(std::string_view bytes);
};

// SHA-256 fed piece by piece, for bytes hashed as they arrive; Finish answers what OfBytes
// would for the concatenation. Reset starts over. Not thread-safe.
class PackageHasher {
 public:
  PackageHasher();
  ~PackageHasher();
  PackageHasher(const PackageHasher&) = delete;
  PackageHasher& operator=(const PackageHasher&) = delete;

  void Reset();
  void Update(std::string_view bytes);
  // The hash of everything given since the last Reset; invalid when hashing failed. Leaves the
  // hasher needing a Reset before more bytes.
  PackageHash Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class PackageManifest : public Asset {
 public:
  static constexpr const char* kAssetName = "AssetBundleManifest";

  struct Entry {
    PackageHash hash;
    std::vector<std::string> dependencies;  // direct, in order
  };

  // Null with the reason in `error` when the text is not a manifest.
  static std::shared_ptr<PackageManifest> Parse(std::string_view json, std::string* error);
  std::string ToJson() const;

  void Set(std::string name, Entry entry);
  // Direct and indirect dependencies, dependencies first, each once; a cycle is cut.
  std::vector<std::string> GetAllDependencies(std::string_view packageName) const;
  std::vector<std::string> GetDirectDependencies(std::string_view packageName) const;
  PackageHash GetAssetBundleHash(std::string_view packageName) const;
  std::vector<std::string> GetAllAssetBundles() const;  // sorted

 private:
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
