// The module searches of the two owners: a require name becomes a path searched in the
// packages and the built-in resources; the path left behind names the chunk.
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "src/content/bundles/resources_manager.h"
#include "src/scripting/host/lua_manager.h"
#include "src/scripting/host/lua_manager_main.h"

namespace mossbay {
namespace {

constexpr const char* kMissText = "Load lua script error with all paths:";

// "ui.shop" becomes "ui/shop"; every dot counts as a folder separator, so a module name cannot
// carry a file extension.
std::string DotsToSlashes(std::string name) {
  for (char& c : name) {
    if (c == '.') c = '/';
  }
  return name;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty string is found at every position and the
// loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A found asset that is not a text asset counts as absent.
std::optional<std::string> FromPackages(const std::string& path, bool isMainApp) {
  auto text = ResourcesManager::Load<engine::TextAsset>(path, isMainApp);
  if (!text) return std::nullopt;
  return text->bytes();
}

std::optional<std::string> FromBuiltin(const std::string& path) {
  auto text = engine::Resources::Load<engine::TextAsset>(path);
  if (!text) return std::nullopt;
  return text->bytes();
}

}  // namespace

// The first hit wins, so a game's own script hides a shared one of the same name. With the game
// folder "Farm" and the default framework folder, "ui.shop" is tried as
// "Assets/Game/Farm/LuaScripts/ui/shop.lua.txt", then the built-in "LuaScripts/ui/shop.lua", then
// the package path "ui/shop.lua.txt".
std::optional<std::string> LuaManager::CustomLoader(const std::string& name, std::string& path) {
  const std::string p = DotsToSlashes(name) + ".lua.txt";
  path = p;
  if (auto text = FromPackages(gamePathFolder() + p, false)) return text;
  if (auto text = FromBuiltin(frameworkPathFolder() + ReplaceAll(p, ".lua.txt", ".lua")))
    return text;
  if (auto text = FromPackages(p, false)) return text;
  engine::Log::Error(kMissText + p);
  return std::nullopt;
}

// Here the built-in scripts come first, so a package cannot replace a shared module of the same
// name. `path` changes along the way: for "ui.shop" a built-in hit leaves the chunk name
// "ui/shop", a package hit "ui/shop.lua.txt".
std::optional<std::string> LuaManagerMain::CustomLoader(const std::string& name,
                                                        std::string& path) {
  const std::string q = DotsToSlashes(name);
  path = q;
  if (auto text = FromBuiltin(frameworkPathFolder() + q + ".lua")) return text;
  path = q + ".lua.txt";
  if (auto text = FromPackages(containerPathFolder() + path, true)) return text;
  if (auto text = FromPackages(path, true)) return text;
  engine::Log::Error(kMissText + path);
  return std::nullopt;
}

}  // namespace mossbay
