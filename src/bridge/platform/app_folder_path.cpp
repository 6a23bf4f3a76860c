/*
 * Matches a full path against the app's folders as text, then hands the part below the matching
 * folder to the checked join, whose verdict is final. A path equal to a folder is answered with
 * the folder itself, and a refusal is logged with its reason.
 */
#include "src/bridge/platform/app_folder_path.h"

#include <array>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/checked_path.h"
#include "engine/storage/folders.h"

namespace mossbay::bridge_detail {

std::string RootText(const std::filesystem::path& root) {
  std::string text = root.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::optional<std::filesystem::path> ConfineToAppFolders(std::string_view operation,
                                                         std::string_view fullPath) {
  const std::array<std::filesystem::path, 3> roots = {engine::Folders::PersistentData(),
                                                      engine::Folders::TemporaryCache(),
                                                      engine::Folders::ShippedAssets()};
  const char* reason = "lies outside the app's folders";
  for (const std::filesystem::path& root : roots) {
    // An empty root would be a prefix of every path.
    if (root.empty()) continue;
    const std::string rootText = RootText(root);
    std::string_view rest = fullPath;
    if (rest.substr(0, rootText.size()) != rootText) continue;
    rest.remove_prefix(rootText.size());
    if (rest.empty() || rest == "/") return root;
    // A root of "/" has already consumed the leading slash, so there is none left to require or
    // remove.
    if (rootText != "/") {
      if (rest.front() != '/') continue;  // "/data2" is not under "/data"
      rest.remove_prefix(1);
    }
    const engine::CheckedPath checked = engine::CheckedJoin(root, rest);
    if (checked) return checked.path;
    // The join's reason replaces the general one, and the search stops: a name refused under its
    // own folder is not tried against the remaining ones.
    reason = checked.reason();
    break;
  }
  std::string line(operation);
  line += ": refused path \"";
  line += fullPath;
  line += "\": ";
  line += reason;
  engine::Log::Error(line);
  return std::nullopt;
}

}  // namespace mossbay::bridge_detail
