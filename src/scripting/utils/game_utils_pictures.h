// GameUtils' picture files: PNG files saved from textures and loaded back as textures or sprites,
// by full path or by name in the persistent-data folder ("<name>.png"). Full paths must lie in
// the app's own folders and names must stay inside the persistent folder: others are refused
// with a log line. Write and delete failures throw. Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"

namespace mossbay::GameUtils {

bool FileExists(std::string_view path);
// The texture itself: there is one kind of 2D texture.
std::shared_ptr<engine::Texture> Texture2Texture2D(std::shared_ptr<engine::Texture> texture);
bool SaveTexture(const std::shared_ptr<engine::Texture>& texture,
                 std::string_view toFileNameFullPath);
// Null when the file is missing; a 2 x 2 texture when its bytes are no image.
std::shared_ptr<engine::Texture> GetTexture(std::string_view toFileNameFullPath);
bool RemoveTexture(std::string_view toFileNameFullPath);
bool SaveTextureToPersistent(const std::shared_ptr<engine::Texture>& texture,
                             std::string_view name);
std::shared_ptr<engine::Texture> GetTextureFrom(std::string_view name);
bool RemoveTextureToPersistent(std::string_view name);
// The whole texture of GetTextureFrom(name), pivot at the centre, 100 pixels per unit.
std::shared_ptr<engine::Sprite> GetSprite(std::string_view name);

// Shows the built-in texture filePath, else the picture file at filePath, on a raw UI image:
// of `raw`, of obj's, or of the object found at objPath under parent. False without the image
// or the texture.
bool SetTexture2RawImage(engine::RawImage* raw, std::string_view filePath);
bool SetTexture2RawImage(engine::SceneObject* obj, std::string_view filePath);
bool SetTexture2RawImage(const engine::SceneObject* parent, std::string_view objPath,
                         std::string_view filePath);

}  // namespace mossbay::GameUtils
