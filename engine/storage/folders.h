// The application's folders. The host program (or a test) sets them on start-up; until then
// each is empty, and a checked join against an empty root is refused.
#pragma once

#include <filesystem>

namespace engine {

class Folders {
 public:
  // Writable, kept across runs: preferences, installed content, game state.
  static std::filesystem::path PersistentData();
  // Writable, may be cleared by the system between runs.
  static std::filesystem::path TemporaryCache();
  // Read-only content shipped inside the app.
  static std::filesystem::path ShippedAssets();
  // Read-only built-in resources (scenes, templates, textures loaded by path).
  static std::filesystem::path BuiltinResources();

  static void SetPersistentData(const std::filesystem::path& folder);
  static void SetTemporaryCache(const std::filesystem::path& folder);
  static void SetShippedAssets(const std::filesystem::path& folder);
  static void SetBuiltinResources(const std::filesystem::path& folder);

  // Clears every folder.
  static void ResetForTests();

 private:
  Folders() = delete;
};

}  // namespace engine
