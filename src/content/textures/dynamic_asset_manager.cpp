/*
 * Decodes images into shared textures and counts who uses them. GetTexture takes a reference on
 * the entry for a path and writability, decoding when no live texture is there, and RemoveTexture
 * gives it back. Neither destroys anything: the Sweep routine, started by Init, later visits the
 * entries and lets ReleaseUnheld destroy textures whose count is 0. The count alone decides this,
 * so a user who keeps the pointer after giving back the reference can end up with a dead texture.
 */
#include "src/content/textures/dynamic_asset_manager.h"

#include <stdexcept>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "src/content/textures/dynamic_asset.h"
#include "src/content/bundles/resources_manager.h"
#include "src/content/textures/dynamic_asset_data.h"
#include "src/content/textures/sprite_info.h"

namespace mossbay {
namespace {

// A path without a slash is answered whole; "Pictures/hat.png.bytes" gives "hat.png.bytes".
std::string LastSegment(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reports failure by throwing, with the reason as text; GetTexture catches it and turns it into
// one logged error and a null answer.
std::shared_ptr<engine::Texture> DecodeImageAsset(const std::string& path) {
  auto asset = ResourcesManager::Load<engine::TextAsset>(path, false);
  if (!asset) throw std::runtime_error("no binary text asset at " + path);
  std::string why;
  std::shared_ptr<engine::Texture> texture = engine::Texture::Decode(asset->bytes(), &why);
  if (!texture) throw std::runtime_error(why);
  texture->SetName(LastSegment(path));
  texture->SetPath(path);
  return texture;
}

struct TransparentState {
  std::shared_ptr<engine::Sprite> sprite;
};

TransparentState& Transparent() {
  return engine::StaticReset::Hold([] { return TransparentState{}; });
}

}  // namespace

// The flag is not passed to the decoder; it only separates entries. "hat" asked for both ways
// gives "hat_True" and "hat_False", with two textures and two counts.
std::string DynamicAssetManager::KeyOf(const std::string& path, bool textureWritable) {
  return path + "_" + (textureWritable ? "True" : "False");
}

// The pointer stays good while the manager lives, since entries are not erased and a std::map does
// not move its nodes when others are added.
const DynamicAssetManager::TextureInfo* DynamicAssetManager::FindEntry(
    const std::string& key) const {
  auto it = mCached.find(key);
  return it == mCached.end() ? nullptr : &it->second;
}

std::shared_ptr<engine::Texture> DynamicAssetManager::GetTexture(const std::string& path,
                                                                 bool textureWritable,
                                                                 const std::string& name) {
  const std::string key = KeyOf(path, textureWritable);
  auto found = mCached.find(key);
  // Failed decodes never leave a placeholder here, so any live texture is a real image.
  if (found != mCached.end() && IsTextureLive(found->second.texture)) {
    found->second.SetCount(found->second.count() + 1);
    return found->second.texture;
  }
  try {
    // Decoding comes before the entry is made or changed, so a failure leaves no new entry and
    // takes no reference.
    std::shared_ptr<engine::Texture> texture = DecodeImageAsset(path);
    if (found == mCached.end()) {
      TextureInfo entry;
      entry.writeable = textureWritable;
      entry.path = path;
      entry.gameObjectName = name;
      found = mCached.emplace(key, std::move(entry)).first;
    }
    found->second.texture = texture;
    found->second.SetCount(found->second.count() + 1);
    return texture;
  } catch (const std::exception& e) {
    engine::Log::Error("Load Faild:" + path + "\n" + e.what() +
                       "\n  at DynamicAssetManager::GetTexture(" + key + ")");
    return nullptr;
  }
}

// Needs the same path and writability as the request, or it reaches another entry. An unknown key
// is only a warning, and SetCount keeps a surplus call at 0.
void DynamicAssetManager::RemoveTexture(const std::string& path, bool textureWritable) {
  if (path.empty()) return;
  const std::string key = KeyOf(path, textureWritable);
  auto found = mCached.find(key);
  if (found == mCached.end()) {
    engine::Log::Warning("not find: " + key);
    return;
  }
  found->second.SetCount(found->second.count() - 1);
}

void DynamicAssetManager::DisposeDynamicAsset() {
  engine::Resources::UnloadUnused();
  engine::Resources::Collect();
}

void DynamicAssetManager::Init() {
  StartRoutine(Sweep());
}

// The count is read here and not when the keys were gathered, because frames pass in between and a
// texture may have been requested again.
void DynamicAssetManager::ReleaseUnheld(const std::string& key) {
  auto found = mCached.find(key);
  if (found == mCached.end() || found->second.count() != 0 || !found->second.texture) return;
  // Handles end at the end of the frame; the entry forgets the texture now so that a request
  // in between decodes a fresh one instead of taking back a dying texture.
  engine::DestroyAsset(found->second.texture);
  found->second.texture.reset();
}

// One round takes two pauses plus a frame per entry: with 30 entries, 2 seconds and 30 frames. The
// condition is tested after each round, so at least one is run, and a disabled or inactive manager
// ends the routine.
engine::Routine DynamicAssetManager::Sweep() {
  do {
    if (logDetails) engine::Log::Info(LogStatusInfo());
    co_await engine::WaitSeconds(kSweepPauseSeconds);
    // Works on a snapshot of the keys because other code runs at each co_await; entries added
    // during the walk wait for the next round.
    std::vector<std::string> keys;
    keys.reserve(mCached.size());
    for (const auto& [key, entry] : mCached) keys.push_back(key);
    for (const std::string& key : keys) {
      co_await engine::WaitNextFrame();
      ReleaseUnheld(key);
    }
    co_await engine::WaitSeconds(kSweepPauseSeconds);
    if (isAutoCallTesselReleaseEnabled) DisposeDynamicAsset();
  } while (enabled() && sceneObject() && sceneObject()->activeInHierarchy());
}

// The state is held by reference, so the sprite stored at the end serves later calls. It is
// rebuilt when its texture has died. The four colours fill the 2 x 2 pixels.
std::shared_ptr<engine::Sprite> DynamicAssetManager::transparentSprite() {
  TransparentState& s = Transparent();
  if (s.sprite && IsTextureLive(s.sprite->texture)) return s.sprite;
  std::shared_ptr<engine::Texture> texture = engine::Texture::Create(2, 2);
  texture->SetPixels(std::vector<engine::Color32>(4, engine::Color32{255, 255, 255, 0}));
  texture->SetName("transparentSprite");
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->texture = texture;
  sprite->rect = engine::Rect{0, 0, 2, 2};
  sprite->pivot = {0, 0};
  sprite->pixelsPerUnit = 100.f;
  sprite->SetName("transparentSprite");
  s.sprite = sprite;
  return sprite;
}

void RegisterTextureCacheTypes() {
  static const bool registered = [] {
    RegisterDynamicAssetTypes();
    RegisterDynamicAssetComponentType();
    engine::Types::Register<DynamicAssetManager>("DynamicAssetManager")
        .Base<engine::Behaviour>()
        .Field("logDetails", &DynamicAssetManager::logDetails)
        .Field("isAutoCallTesselReleaseEnabled",
               &DynamicAssetManager::isAutoCallTesselReleaseEnabled);
    return true;
  }();
  (void)registered;
}

}  // namespace mossbay
