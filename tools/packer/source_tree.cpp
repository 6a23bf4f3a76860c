/*
 * Finds the files a map entry stands for and the asset paths written inside JSON documents.
 * CollectSourceFiles resolves an entry to one file or a sorted folder listing; FindAssetReferences
 * works on text alone and never checks that a path exists. Both append to the caller's list
 * without clearing it.
 */
#include "tools/packer/source_tree.h"

#include <algorithm>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/storage/checked_path.h"
#include "src/foundation/core/text_case.h"

namespace mossbay::packer {

namespace fs = std::filesystem;

bool CollectSourceFiles(const fs::path& sourceDir, const std::string& entry,
                        std::vector<SourceFile>* out, std::string* error) {
  engine::CheckedPath joined = engine::CheckedJoin(sourceDir, entry);
  if (!joined) {
    *error = "source \"" + entry + "\" is refused: " + joined.reason();
    return false;
  }
  // Trailing slashes go, so "Assets/UI/" and "Assets/UI" both give "Assets/UI/a.png" and not a
  // doubled slash.
  std::string relative = entry;
  while (!relative.empty() && relative.back() == '/') relative.pop_back();
  std::error_code ec;
  if (fs::is_regular_file(joined.path, ec)) {
    out->push_back({relative, joined.path});
    return true;
  }
  if (!fs::is_directory(joined.path, ec)) {
    *error = "source \"" + entry + "\" does not exist";
    return false;
  }
  // Gathered apart from `out`, so a listing that fails halfway adds nothing and the sort leaves
  // earlier entries in place.
  std::vector<SourceFile> found;
  for (auto it = fs::recursive_directory_iterator(joined.path, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string below = it->path().lexically_relative(joined.path).generic_string();
    found.push_back({relative + "/" + below, it->path()});
  }
  if (ec) {
    *error = "cannot list \"" + entry + "\": " + ec.message();
    return false;
  }
  // Directory iteration has no defined order; sorting makes the result repeatable. The comparison
  // is by character value, so "B.png" comes before "a.png".
  std::sort(found.begin(), found.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.projectPath < b.projectPath; });
  out->insert(out->end(), found.begin(), found.end());
  return true;
}

// The endings are compared exactly, so the path must be lower-cased first: "a.PREFAB" would not
// match.
bool IsDocumentPath(const std::string& lowerPath) {
  for (const char* ending :
       {".template", ".prefab", ".scene", ".asset", ".mat", ".skel", ".atlas"}) {
    if (lowerPath.ends_with(ending)) return true;
  }
  return false;
}

namespace {

// Visits a node before its children and goes on below an object that has an "asset".
// nlohmann::json keeps object keys sorted, so members are met in key order, not in the order of
// the text.
void Walk(const nlohmann::json& node, std::set<std::string>* seen, std::vector<std::string>* out) {
  if (node.is_object()) {
    auto it = node.find("asset");
    if (it != node.end() && it->is_string()) {
      std::string path = AsciiLower(it->get<std::string>());
      if (!path.empty() && seen->insert(path).second) out->push_back(std::move(path));
    }
    for (const auto& [key, value] : node.items()) Walk(value, seen, out);
  } else if (node.is_array()) {
    for (const auto& value : node) Walk(value, seen, out);
  }
}

}  // namespace

bool FindAssetReferences(const std::string& text, std::vector<std::string>* out,
                         std::string* error) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    *error = "is no JSON document";
    return false;
  }
  // Shared by Walk and `add`, so an atlas already met as an "asset" is not listed again. It starts
  // empty on each call, so repeats are only caught within one document.
  std::set<std::string> seen;
  Walk(doc, &seen, out);
  // Skeletons name their atlas, atlases their page textures, by path.
  auto add = [&](const nlohmann::json& v) {
    if (!v.is_string()) return;
    std::string path = AsciiLower(v.get<std::string>());
    if (!path.empty() && seen.insert(path).second) out->push_back(std::move(path));
  };
  // These keys count at the top level only, unlike "asset", which Walk finds at any depth.
  if (doc.is_object()) {
    if (auto it = doc.find("atlas"); it != doc.end()) add(*it);
    if (auto it = doc.find("pages"); it != doc.end() && it->is_array()) {
      for (const auto& page : *it)
        if (page.is_object() && page.contains("texture")) add(page["texture"]);
    }
  }
  return true;
}

}  // namespace mossbay::packer
