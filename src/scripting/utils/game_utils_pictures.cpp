/*
 * Saves textures as PNG files, loads and deletes them, and puts them on raw UI images. The
 * full-path functions pass their path through Confined before touching the file and work on the
 * path it returns. The by-name functions build a full path with PersistentPicture and hand it on,
 * so a name is checked against its own folder first and then against the app folders. A refused
 * path ends in false or null. No state is kept between calls.
 */
#include "src/scripting/utils/game_utils_pictures.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/storage/checked_path.h"
#include "engine/storage/file_io.h"
#include "engine/storage/folders.h"
#include "src/bridge/platform/app_folder_path.h"
#include "src/scripting/utils/game_utils_objects.h"

namespace mossbay::GameUtils {

namespace fs = std::filesystem;
using TexturePtr = std::shared_ptr<engine::Texture>;

namespace {

std::optional<fs::path> Confined(std::string_view operation, std::string_view path) {
  return bridge_detail::ConfineToAppFolders(operation, path);
}

// The persistent picture path of a name, as text; empty (logged) for a name that would leave
// the folder.
std::string PersistentPicture(std::string_view operation, std::string_view name) {
  // The extension is added before the join, so the check sees the final file name. Names come
  // without it: "cat.png" would become "cat.png.png".
  const engine::CheckedPath p =
      engine::CheckedJoin(engine::Folders::PersistentData(), std::string(name) + ".png");
  if (!p) {
    engine::Log::Error(std::string("GameUtils.") + std::string(operation) + ": picture name \"" +
                       std::string(name) + "\" " + p.reason());
    // The empty string is the refusal signal, and the by-name functions test for it before they
    // touch a file.
    return {};
  }
  return p.path.string();
}

}  // namespace

bool FileExists(std::string_view path) {
  // With the error_code overload a path that cannot be queried answers false instead of throwing.
  // A folder answers false too.
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(fs::path(std::string(path)), ec);
}

TexturePtr Texture2Texture2D(TexturePtr texture) {
  return texture;
}

bool SaveTexture(const TexturePtr& texture, std::string_view toFileNameFullPath) {
  if (!texture) return false;
  const auto file = Confined("SaveTexture", toFileNameFullPath);
  if (!file) return false;
  const std::string png = texture->EncodeToPNG();
  // An empty encoding stops the condition before the write, so an existing file is left as it was
  // when the throw follows.
  if (png.empty() || !engine::WriteFileAtomic(*file, png)) {
    throw std::runtime_error("GameUtils.SaveTexture: cannot write " + file->string());
  }
  return true;
}

TexturePtr GetTexture(std::string_view toFileNameFullPath) {
  const auto file = Confined("GetTexture", toFileNameFullPath);
  if (!file || !FileExists(file->string())) return nullptr;
  const auto bytes = engine::ReadFileBytes(*file);
  std::string error;
  TexturePtr t;
  if (bytes) {
    t = engine::Texture::Decode(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
  }
  // t is null here both when the read failed and when the bytes did not decode. A caller's null
  // test therefore does not tell the 2 x 2 texture from a real picture.
  return t ? t : engine::Texture::Create(2, 2);
}

bool RemoveTexture(std::string_view toFileNameFullPath) {
  const auto file = Confined("RemoveTexture", toFileNameFullPath);
  if (!file || !FileExists(file->string())) return false;
  std::error_code ec;
  // fs::remove answers false without an error when the file is already gone, so a file that
  // vanishes after the existence test throws as well.
  if (!fs::remove(*file, ec) || ec) {
    throw std::runtime_error("GameUtils.RemoveTexture: cannot delete " + file->string());
  }
  return true;
}

bool SaveTextureToPersistent(const TexturePtr& texture, std::string_view name) {
  const std::string path = PersistentPicture("SaveTextureToPersistent", name);
  return !path.empty() && SaveTexture(texture, path);
}

TexturePtr GetTextureFrom(std::string_view name) {
  const std::string path = PersistentPicture("GetTextureFrom", name);
  // Logged before the test below, so a refused name also leaves this line, with no path after the
  // marks.
  engine::Log::Info("GetTextureFrom   =========== " + path);
  return path.empty() ? nullptr : GetTexture(path);
}

bool RemoveTextureToPersistent(std::string_view name) {
  const std::string path = PersistentPicture("RemoveTextureToPersistent", name);
  return !path.empty() && RemoveTexture(path);
}

std::shared_ptr<engine::Sprite> GetSprite(std::string_view name) {
  TexturePtr texture = GetTextureFrom(name);
  if (!texture) return nullptr;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->texture = texture;
  sprite->rect = {0, 0, static_cast<float>(texture->width()),
                  static_cast<float>(texture->height())};
  sprite->pivot = {0.5f, 0.5f};
  return sprite;
}

bool SetTexture2RawImage(engine::RawImage* raw, std::string_view filePath) {
  if (!raw) return false;
  TexturePtr texture = engine::Resources::Load<engine::Texture>(filePath);
  // A built-in texture wins over a file of the same path. A file outside the app folders passes
  // FileExists but gets null from GetTexture, so it ends in false below.
  if (!texture && FileExists(filePath)) texture = GetTexture(filePath);
  if (!texture) return false;
  raw->SetTexture(std::move(texture));
  return true;
}

bool SetTexture2RawImage(engine::SceneObject* obj, std::string_view filePath) {
  return obj && SetTexture2RawImage(obj->GetComponent<engine::RawImage>(), filePath);
}

bool SetTexture2RawImage(const engine::SceneObject* parent, std::string_view objPath,
                         std::string_view filePath) {
  return SetTexture2RawImage(FindGameObjectByName(parent, objPath, "/"), filePath);
}

}  // namespace mossbay::GameUtils
