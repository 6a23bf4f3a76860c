// Scene placement records: the objects a scene's configuration file places (asset, transform,
// parent). Carried for content that names such a file in its manifest; JSON through the
// content pipeline's readers and writers.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/value_types.h"

namespace mossbay {

struct SceneConfigData {
  struct Vector3 {
    float x = 0, y = 0, z = 0;
    Vector3() = default;
    explicit Vector3(const engine::Vec3& v) : x(v.x), y(v.y), z(v.z) {}
    engine::Vec3 ToVector3() const { return {x, y, z}; }
  };
  struct Quaternion {
    float x = 0, y = 0, z = 0, w = 0;
    Quaternion() = default;
    explicit Quaternion(const engine::Quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
    engine::Quat ToQuaternion() const { return engine::Quat(w, x, y, z); }
  };
  struct SceneObject {
    std::string AssetName;
    Vector3 Position;
    Vector3 Scale;
    Quaternion Rotation;
    std::string ParentName;
  };

  std::string LevelName;
  std::vector<SceneObject> SceneObjects;
};

void from_json(const nlohmann::ordered_json& j, SceneConfigData::Vector3& v);
void to_json(nlohmann::ordered_json& j, const SceneConfigData::Vector3& v);
void from_json(const nlohmann::ordered_json& j, SceneConfigData::Quaternion& v);
void to_json(nlohmann::ordered_json& j, const SceneConfigData::Quaternion& v);
void from_json(const nlohmann::ordered_json& j, SceneConfigData::SceneObject& v);
void to_json(nlohmann::ordered_json& j, const SceneConfigData::SceneObject& v);
void from_json(const nlohmann::ordered_json& j, SceneConfigData& v);
void to_json(nlohmann::ordered_json& j, const SceneConfigData& v);

class SceneConfig {
 public:
  static constexpr const char* EXTENSION_NAME = ".txt";

  SceneConfigData Data;

  // False (logged) on a missing or bad file; Data is untouched then.
  bool Load(const std::string& path);
  bool LoadFromString(const std::string& text);
  bool Save(const std::string& path) const;

  // `scenePath` + "Config.txt".
  static std::string GetSceneConfigPath(const std::string& scenePath);
};

}  // namespace mossbay
