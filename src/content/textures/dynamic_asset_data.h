// A data asset (".asset", type "DynamicAssetData") describing one run-time-decoded image: the
// project path of its bytes, how it was trimmed, and the named sprite rectangles cut from it.
//
//   {"type": "DynamicAssetData", "fields": {
//     "path": "Assets/Game/abc/Pictures/hat.png.bytes",
//     "trimInfo": {"originWidth": 256, "originHeight": 256, "trimRect": [8, 8, 240, 240]},
//     "sprites": [{"name": "RedHat_01", "rect": [0, 0, 64, 64], "border": [0, 0, 0, 0],
//                  "pivot": [0.5, 0.5], "textureGUID": "", "originalName": "", "alignment": 0}]}}
//
// "trimInfo" may be null. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/core/asset.h"
#include "src/content/textures/sprite_info.h"
#include "src/content/textures/trim_info.h"

namespace mossbay {

using SpriteInfoList = std::vector<std::shared_ptr<SpriteInfo>>;

class DynamicAssetData : public engine::Asset {
 public:
  std::string path;                  // project path of the image bytes (".bytes")
  std::optional<TrimInfo> trimInfo;  // none: not trimmed
  SpriteInfoList sprites;            // records are shared: lists answered here hold the same ones
  // Sprites made so far, by name; run time only.
  std::map<std::string, std::shared_ptr<engine::Sprite>> mSpriteDict;

  // Number of sprite records.
  int Count() const { return static_cast<int>(sprites.size()); }
  // A trim record is present with a non-zero original width and height.
  bool IsTrimValid() const;
  // Some record has exactly this name.
  bool Contains(const std::string& name) const;
  // The first record without a name whatever `name` is, when there is one; else the first
  // record named exactly `name`; else none.
  std::shared_ptr<SpriteInfo> GetSpriteInfo(const std::string& name) const;
  // Empty `match`: the list itself. Otherwise the named records whose lower-case name holds
  // every blank-separated word of `match`, lower-cased.
  SpriteInfoList GetListOfSprites(const std::string& match) const;
  // The sprite made before under this name (made again when its texture died), or the first
  // record of the name made on `texture`; none without such a record.
  std::shared_ptr<engine::Sprite> GetSprite(const std::string& spriteName,
                                            const std::shared_ptr<engine::Texture>& texture);
  std::shared_ptr<engine::Sprite> GetSprite(const std::shared_ptr<SpriteInfo>& spriteInfo,
                                            const std::shared_ptr<engine::Texture>& texture);
  // The record at `index`; none out of range.
  std::shared_ptr<SpriteInfo> RectAt(int index) const;
  // Removes each given record that the list holds.
  void Remove(const std::shared_ptr<SpriteInfo>& record);
  void Remove(const SpriteInfoList& records);
  // The first record named `name` gets `rect` and `guid`; without one a new record is appended.
  void Add(const std::string& name, const engine::Rect& rect, const std::string& guid);
};

// Describes DynamicAssetData, SpriteInfo and TrimInfo to the type registry (once); call before
// such assets are read.
void RegisterDynamicAssetTypes();

}  // namespace mossbay
