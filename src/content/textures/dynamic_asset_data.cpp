/*
 * Finds, edits and saves the named sprite rectangles of one image and hands out the sprites cut
 * from it. Lookups answer the same shared records that the list holds, so a change to one shows
 * everywhere it is held. A sprite request looks in mSpriteDict first; without a live sprite there
 * it goes to SpriteInfo::CreateSprite, and the result is stored under the record's name. The two
 * Serializer forms let optional and shared records be read, written and copied with the asset.
 */
#include "src/content/textures/dynamic_asset_data.h"

#include <algorithm>

#include "engine/core/type_registry.h"
#include "src/foundation/core/text_case.h"

// Sprite records are shared by the lists the data answers, and the trim record may be absent,
// so both read as plain records through these two forms.
namespace engine {

// An absent trim record is JSON null in both directions. The specialization has to stand above the
// registration code, because C++ wants it declared before any use that would instantiate the
// general form.
template <>
struct Serializer<std::optional<mossbay::TrimInfo>> {
  static bool Read(std::optional<mossbay::TrimInfo>& out, const nlohmann::json& v,
                   ReadContext& ctx) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    // Filled apart from the target, so a failed read leaves the caller's old value as it was.
    mossbay::TrimInfo trim;
    if (!Serializer<mossbay::TrimInfo>::Read(trim, v, ctx)) return false;
    out = trim;
    return true;
  }
  static nlohmann::json Write(const std::optional<mossbay::TrimInfo>& in, WriteContext& ctx) {
    return in ? Serializer<mossbay::TrimInfo>::Write(*in, ctx) : nlohmann::json();
  }
  static void Copy(std::optional<mossbay::TrimInfo>& d, const std::optional<mossbay::TrimInfo>& s,
                   CopyContext&) {
    d = s;
  }
};

template <>
struct Serializer<std::shared_ptr<mossbay::SpriteInfo>> {
  static bool Read(std::shared_ptr<mossbay::SpriteInfo>& out, const nlohmann::json& v,
                   ReadContext& ctx) {
    // A new record is filled and put in place only on success. Reading into the old one would also
    // change it for others that share it.
    auto record = std::make_shared<mossbay::SpriteInfo>();
    if (!Serializer<mossbay::SpriteInfo>::Read(*record, v, ctx)) return false;
    out = std::move(record);
    return true;
  }
  static nlohmann::json Write(const std::shared_ptr<mossbay::SpriteInfo>& in, WriteContext& ctx) {
    return in ? Serializer<mossbay::SpriteInfo>::Write(*in, ctx) : nlohmann::json();
  }
  static void Copy(std::shared_ptr<mossbay::SpriteInfo>& d,
                   const std::shared_ptr<mossbay::SpriteInfo>& s, CopyContext& ctx) {
    if (!s) {
      d.reset();
      return;
    }
    // The copy gets a record of its own rather than the source's pointer, so that Add on a copied
    // asset does not move rectangles in the original.
    d = std::make_shared<mossbay::SpriteInfo>();
    Serializer<mossbay::SpriteInfo>::Copy(*d, *s, ctx);
  }
};

}  // namespace engine

namespace mossbay {
namespace {

// Runs of blanks give no empty words. For "Red  hat" the first word ends at 3, the second blank at
// 4 is skipped because end equals at, and the search from 5 finds no blank, so min() cuts at the
// length 8 and the loop stops with "red" and "hat".
std::vector<std::string> LowerWords(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(AsciiLower(std::string_view(text).substr(at, end - at)));
    at = end + 1;
  }
  return words;
}

}  // namespace

bool DynamicAssetData::IsTrimValid() const {
  return trimInfo && trimInfo->originWidth != 0 && trimInfo->originHeight != 0;
}

bool DynamicAssetData::Contains(const std::string& name) const {
  return std::any_of(sprites.begin(), sprites.end(),
                     [&](const auto& s) { return s && s->name == name; });
}

std::shared_ptr<SpriteInfo> DynamicAssetData::GetSpriteInfo(const std::string& name) const {
  for (const auto& s : sprites) {
    if (s && s->name.empty()) return s;
  }
  for (const auto& s : sprites) {
    if (s && s->name == name) return s;
  }
  return nullptr;
}

SpriteInfoList DynamicAssetData::GetListOfSprites(const std::string& match) const {
  if (match.empty()) return sprites;
  // Words match in any order and inside longer names: "hat red" finds "RedHat_01". A text of
  // blanks alone gives no words, and all_of over nothing is true, so the named records are
  // answered while null and unnamed ones still drop out.
  const std::vector<std::string> words = LowerWords(match);
  SpriteInfoList found;
  for (const auto& s : sprites) {
    if (!s || s->name.empty()) continue;
    const std::string lower = AsciiLower(s->name);
    if (std::all_of(words.begin(), words.end(),
                    [&](const std::string& w) { return lower.find(w) != std::string::npos; }))
      found.push_back(s);
  }
  return found;
}

// The given texture is used only when a sprite has to be made; a live stored sprite is answered
// with the texture it already has.
std::shared_ptr<engine::Sprite> DynamicAssetData::GetSprite(
    const std::string& spriteName, const std::shared_ptr<engine::Texture>& texture) {
  auto cached = mSpriteDict.find(spriteName);
  if (cached != mSpriteDict.end() && cached->second && IsTextureLive(cached->second->texture))
    return cached->second;
  for (const auto& s : sprites) {
    if (s && s->name == spriteName) return GetSprite(s, texture);
  }
  return nullptr;
}

std::shared_ptr<engine::Sprite> DynamicAssetData::GetSprite(
    const std::shared_ptr<SpriteInfo>& spriteInfo,
    const std::shared_ptr<engine::Texture>& texture) {
  if (!spriteInfo) return nullptr;
  // Slots go by name, not by record, so two records of one name answer the same live sprite.
  auto cached = mSpriteDict.find(spriteInfo->name);
  if (cached != mSpriteDict.end() && cached->second && IsTextureLive(cached->second->texture))
    return cached->second;
  // A sprite whose texture the cache destroyed is made again rather than handed out.
  std::shared_ptr<engine::Sprite> sprite = spriteInfo->CreateSprite(texture, false);
  if (sprite) {
    mSpriteDict[spriteInfo->name] = sprite;
  } else if (cached != mSpriteDict.end()) {
    // Nothing could be made, so the dead or empty slot goes too. The iterator still holds because
    // CreateSprite does not touch this map.
    mSpriteDict.erase(cached);
  }
  return sprite;
}

std::shared_ptr<SpriteInfo> DynamicAssetData::RectAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= sprites.size()) return nullptr;
  return sprites[static_cast<std::size_t>(index)];
}

// Compares pointers, not contents: a separate record with the same name stays. A record that is
// not in the list is ignored.
void DynamicAssetData::Remove(const std::shared_ptr<SpriteInfo>& record) {
  auto it = std::find(sprites.begin(), sprites.end(), record);
  if (it != sprites.end()) sprites.erase(it);
}

// GetListOfSprites answers a vector of its own, so its result can be passed here while the erasing
// shifts sprites.
void DynamicAssetData::Remove(const SpriteInfoList& records) {
  for (const auto& r : records) Remove(r);
}

void DynamicAssetData::Add(const std::string& name, const engine::Rect& rect,
                           const std::string& guid) {
  for (const auto& s : sprites) {
    if (s && s->name == name) {
      // Changed in place, so holders of this record see the new rectangle, and its border, pivot
      // and alignment are kept.
      s->rect = rect;
      s->textureGUID = guid;
      return;
    }
  }
  auto record = std::make_shared<SpriteInfo>();
  record->name = name;
  record->rect = rect;
  record->textureGUID = guid;
  record->pivot = {0.5f, 0.5f};
  sprites.push_back(std::move(record));
}

// The static's initializer runs once, however often this is called. The quoted names are the keys
// in saved assets, so renaming one cuts it off from existing files. Run-time members such as
// mSpriteDict and isDirty are left out and so are not described for saving.
void RegisterDynamicAssetTypes() {
  static const bool registered = [] {
    engine::Types::Register<TrimInfo>("TrimInfo")
        .Field("originWidth", &TrimInfo::originWidth)
        .Field("originHeight", &TrimInfo::originHeight)
        .Field("trimRect", &TrimInfo::trimRect);
    engine::Types::Register<SpriteInfo>("SpriteInfo")
        .Field("name", &SpriteInfo::name)
        .Field("rect", &SpriteInfo::rect)
        .Field("border", &SpriteInfo::border)
        .Field("pivot", &SpriteInfo::pivot)
        .Field("textureGUID", &SpriteInfo::textureGUID)
        .Field("originalName", &SpriteInfo::originalName)
        .Field("alignment", &SpriteInfo::alignment);
    engine::Types::Register<DynamicAssetData>("DynamicAssetData")
        .Field("path", &DynamicAssetData::path)
        .Field("trimInfo", &DynamicAssetData::trimInfo)
        .Field("sprites", &DynamicAssetData::sprites);
    return true;
  }();
  (void)registered;
}

}  // namespace mossbay
