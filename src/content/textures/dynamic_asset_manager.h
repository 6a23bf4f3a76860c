// The shared cache of textures decoded at run time from PNG or JPEG bytes held as binary text
// assets (".bytes") in the content packages. Each image is decoded once per path and
// writability; users take and give back references, and a periodic sweep destroys textures
// that nobody holds (their entries stay, and the next request decodes again). Lives below
// "Boot" for the run. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/core/routine.h"
#include "src/foundation/core/mono_singleton.h"

namespace mossbay {

class DynamicAssetManager : public MonoSingleton<DynamicAssetManager> {
 public:
  // One cache entry; entries are never removed, only their textures.
  struct TextureInfo {
    std::shared_ptr<engine::Texture> texture;  // none once the sweep destroyed it
    bool writeable = false;
    std::string path;
    std::string gameObjectName;  // hierarchy path of the first requester, for the report

    std::int32_t count() const { return count_; }
    // Values below 0 become 0.
    void SetCount(std::int32_t value) { count_ = value < 0 ? 0 : value; }

   private:
    std::int32_t count_ = 0;
  };

  bool logDetails = false;                     // log the status report before every sweep
  bool isAutoCallTesselReleaseEnabled = true;  // unload unused assets after every sweep

  // The texture decoded from the binary text asset at `path`, taking one reference; none (with
  // the "Load Faild:" error) when there is no such asset or its bytes are no PNG or JPEG image
  // of at most engine::Texture::kMaxDimension pixels a side. `name` is kept for the report.
  std::shared_ptr<engine::Texture> GetTexture(const std::string& path, bool textureWritable,
                                              const std::string& name);
  // Gives back one reference; the texture itself goes at the next sweep that finds none held.
  void RemoveTexture(const std::string& path, bool textureWritable);
  // Unloads unused engine assets, then collects.
  void DisposeDynamicAsset();
  // The status report: live textures, their memory, and one line per live texture.
  std::string LogStatusInfo() const;

  // The cache key: path + "_" + "True" or "False".
  static std::string KeyOf(const std::string& path, bool textureWritable);
  // The entry of a key; none before its first successful request.
  const TextureInfo* FindEntry(const std::string& key) const;
  const std::map<std::string, TextureInfo>& cached() const { return mCached; }

  // Bytes of a texture's pixels.
  static std::uint64_t TextureMemoryBytes(const engine::Texture& texture);
  // Bytes the process has allocated from the heap.
  static std::uint64_t TotalAllocatedBytes();

  // A shared 2 x 2 sprite of transparent white pixels covering its texture, pivot (0, 0),
  // 100 pixels per unit, named "transparentSprite"; made on first use.
  static std::shared_ptr<engine::Sprite> transparentSprite();

  // The sweep's pause before and after walking the cache, in seconds of game time.
  static constexpr float kSweepPauseSeconds = 1.f;

  void Init() override;

 private:
  engine::Routine Sweep();
  void ReleaseUnheld(const std::string& key);

  std::map<std::string, TextureInfo> mCached;
};

// Describes the manager and the data asset types to the type registry (once).
void RegisterTextureCacheTypes();

}  // namespace mossbay
