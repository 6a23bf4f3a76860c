// Where the resource and scene facades look for content: packages, built-in resources, or both.
#pragma once

#include <cstdint>

namespace mossbay {

enum class emLoadPattern : std::int32_t {
  AssetBundle = 0,      // packages only
  Original = 1,         // built-in resources and built-in scenes only
  StreamingAssets = 2,  // shipped assets: no source exists, asset loads answer none
  All = 3,              // packages first, then built-in
};

class ILoadPattern {
 public:
  virtual ~ILoadPattern() = default;
  virtual emLoadPattern ResourcesLoadPattern() const = 0;
  virtual emLoadPattern SceneLoadPattern() const = 0;
};

class AssetBundleLoadPattern final : public ILoadPattern {
 public:
  emLoadPattern ResourcesLoadPattern() const override { return emLoadPattern::AssetBundle; }
  emLoadPattern SceneLoadPattern() const override { return emLoadPattern::AssetBundle; }
};

class OriginalResourcesLoadPattern final : public ILoadPattern {
 public:
  emLoadPattern ResourcesLoadPattern() const override { return emLoadPattern::Original; }
  emLoadPattern SceneLoadPattern() const override { return emLoadPattern::Original; }
};

class StreamingResourcesLoadPattern final : public ILoadPattern {
 public:
  emLoadPattern ResourcesLoadPattern() const override { return emLoadPattern::StreamingAssets; }
  emLoadPattern SceneLoadPattern() const override { return emLoadPattern::All; }
};

class DefaultLoadPattern final : public ILoadPattern {
 public:
  emLoadPattern ResourcesLoadPattern() const override { return emLoadPattern::All; }
  emLoadPattern SceneLoadPattern() const override { return emLoadPattern::All; }
};

// The pattern allows packages / built-in content.
inline bool UsesPackages(emLoadPattern p) {
  return p == emLoadPattern::AssetBundle || p == emLoadPattern::All;
}
inline bool UsesBuiltin(emLoadPattern p) {
  return p == emLoadPattern::Original || p == emLoadPattern::All;
}

}  // namespace mossbay
