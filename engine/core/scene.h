// Scenes: loaded sets of root objects, loaded by name from scene documents.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/object.h"
#include "engine/core/serializer.h"

namespace engine {

class SceneObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

class Scene final : public Object {
 public:
  bool isLoaded() const { return loaded_; }
  bool isKept() const { return kept_; }
  const std::vector<SceneObject*>& roots() const { return roots_; }
  std::vector<SceneObject*> GetRootObjects() const;  // skips marked objects
  int rootCount() const { return static_cast<int>(GetRootObjects().size()); }

 private:
  friend class World;
  friend class SceneObject;
  friend class Transform;
  std::vector<SceneObject*> roots_;
  bool loaded_ = true;
  bool kept_ = false;
};

// A scene document found by name: its JSON text and how its asset references resolve.
struct SceneDocument {
  std::string name;  // the scene's name
  std::string text;
  std::string documentName;  // for error texts
  AssetResolver resolveAsset;
};
using SceneSource = std::function<std::optional<SceneDocument>(std::string_view sceneName)>;

class SceneLoadOperation final : public AsyncOperation {
 public:
  SceneLoadOperation(std::string name, LoadSceneMode mode) : name_(std::move(name)), mode_(mode) {}
  bool IsDone() const override { return done_; }
  float Progress() const override { return done_ ? 1.f : (loaded_ ? 0.9f : 0.f); }
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return name_; }

 private:
  friend class World;
  std::string name_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  bool loaded_ = false;
  bool done_ = false;
  bool failed_ = false;
};

class Scenes {
 public:
  static Scene* Active();
  static bool SetActive(Scene* scene);
  static Scene* Kept();  // holds objects kept across loads
  static std::vector<Scene*> Loaded();  // active and additive scenes, without the kept one
  static Scene* FindLoaded(std::string_view name);

  // Loads at once. Single: destroys every object of the loaded scenes except kept ones, makes
  // the new scene active. Additive: adds it. False (logged) when no source has the scene or its
  // document is bad; nothing half-built stays.
  static bool Load(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads at the start of the next frame; done from the end of that frame.
  static std::shared_ptr<SceneLoadOperation> LoadAsync(std::string_view name,
                                                       LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys an additive scene's objects and forgets it. The active scene cannot be unloaded.
  static bool Unload(Scene* scene);
  static bool Exists(std::string_view name);

  // Sources are asked in the order they were added, the latest first.
  static int AddSource(SceneSource source);
  static void RemoveSource(int id);

  using LoadedHandler = std::function<void(Scene*, LoadSceneMode)>;
  static int SubscribeLoaded(LoadedHandler fn);
  static void UnsubscribeLoaded(int id);

 private:
  Scenes() = delete;
};

}  // namespace engine
