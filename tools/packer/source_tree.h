// Reading a game's source files: the map's entries resolved below the source tree, and the
// {"asset": path} references inside its documents.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mossbay::packer {

struct SourceFile {
  std::string projectPath;  // relative to the source tree, "/"-separated, case as on disk
  std::filesystem::path file;
};

// The file `entry` names, or every regular file below the folder it names (sorted). False
// with `error` set for a refused or missing entry.
bool CollectSourceFiles(const std::filesystem::path& sourceDir, const std::string& entry,
                        std::vector<SourceFile>* out, std::string* error);

// True for the kinds that are JSON documents and may name other assets: templates, scenes,
// data assets, materials, skeletons and atlases.
bool IsDocumentPath(const std::string& lowerPath);

// The lower-cased paths of every {"asset": "path"} in the document, then a skeleton's "atlas"
// and an atlas's page textures, in the order met, each once. False with `error` set when the text is no JSON.
bool FindAssetReferences(const std::string& text, std::vector<std::string>* out,
                         std::string* error);

}  // namespace mossbay::packer
