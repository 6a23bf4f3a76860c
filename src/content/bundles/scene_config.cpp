/*
 * Converts scene placement records to and from JSON and loads or saves them through the shared
 * file reader and writer. The converters nest: the top record pulls in its object list, and each
 * object its vectors and rotation. The JSON library finds them by argument-dependent lookup, so
 * they must stay in the namespace of the record types.
 */
#include "src/content/bundles/scene_config.h"

#include "src/content/core/json_file.h"

namespace mossbay {

namespace {
// Missing keys keep the member's default, as every content-pipeline record does.
template <class V>
void Get(const nlohmann::ordered_json& j, const char* key, V& value) {
  // A JSON value that is not an object has no keys, so it changes nothing. A key that is present
  // with an unsuitable type makes the library throw.
  if (auto it = j.find(key); it != j.end()) it->template get_to(value);
}
}  // namespace

void from_json(const nlohmann::ordered_json& j, SceneConfigData::Vector3& v) {
  Get(j, "x", v.x);
  Get(j, "y", v.y);
  Get(j, "z", v.z);
}
void to_json(nlohmann::ordered_json& j, const SceneConfigData::Vector3& v) {
  j = nlohmann::ordered_json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

void from_json(const nlohmann::ordered_json& j, SceneConfigData::Quaternion& v) {
  Get(j, "x", v.x);
  Get(j, "y", v.y);
  Get(j, "z", v.z);
  Get(j, "w", v.w);
}
void to_json(nlohmann::ordered_json& j, const SceneConfigData::Quaternion& v) {
  j = nlohmann::ordered_json{{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}};
}

// An object without "Scale" keeps the member default (0, 0, 0), not a scale of one.
void from_json(const nlohmann::ordered_json& j, SceneConfigData::SceneObject& v) {
  Get(j, "AssetName", v.AssetName);
  Get(j, "Position", v.Position);
  Get(j, "Scale", v.Scale);
  Get(j, "Rotation", v.Rotation);
  Get(j, "ParentName", v.ParentName);
}
void to_json(nlohmann::ordered_json& j, const SceneConfigData::SceneObject& v) {
  // The ordered JSON type keeps insertion order, so this list also fixes the key order in the
  // written text.
  j = nlohmann::ordered_json{{"AssetName", v.AssetName},
                             {"Position", v.Position},
                             {"Scale", v.Scale},
                             {"Rotation", v.Rotation},
                             {"ParentName", v.ParentName}};
}

void from_json(const nlohmann::ordered_json& j, SceneConfigData& v) {
  Get(j, "LevelName", v.LevelName);
  Get(j, "SceneObjects", v.SceneObjects);
}
void to_json(nlohmann::ordered_json& j, const SceneConfigData& v) {
  j = nlohmann::ordered_json{{"LevelName", v.LevelName}, {"SceneObjects", v.SceneObjects}};
}

bool SceneConfig::Load(const std::string& path) {
  return JsonFileReader::ReadFromFile(Data, path);
}

bool SceneConfig::LoadFromString(const std::string& text) {
  return JsonFileReader::ReadFromString(Data, text);
}

bool SceneConfig::Save(const std::string& path) const {
  return JsonFileWriter::WriteToFile(Data, path);
}

// The suffix is appended as is, with no separator and no ending removed: "Game/Main" gives
// "Game/MainConfig.txt".
std::string SceneConfig::GetSceneConfigPath(const std::string& scenePath) {
  return scenePath + "Config.txt";
}

}  // namespace mossbay
