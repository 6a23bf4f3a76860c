// The one way a name from outside (manifests, server answers, scripts) becomes a path: joined to
// its root and checked to stay under it. Safe on any thread.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace engine {

enum class PathError {
  Ok = 0,
  NoRoot,         // the root is empty (its folder was never set)
  Empty,          // the relative name is empty
  EmptySegment,   // "a//b", "a//"
  DotSegment,     // "." would name the folder itself
  DotDotSegment,  // ".." anywhere, even when it would stay inside
  Absolute,       // starts with "/"
  Backslash,      // a separator on other systems, never part of our names
  Nul,            // would cut the name short at the system call
  EscapesRoot,    // the result, following links that exist, lies outside the root
};

// Short English text for logs, e.g. "contains a \"..\" segment".
const char* PathErrorText(PathError error);

struct CheckedPath {
  std::filesystem::path path;  // root joined with the name; empty unless ok()
  PathError error = PathError::Ok;

  bool ok() const { return error == PathError::Ok; }
  explicit operator bool() const { return ok(); }
  const char* reason() const { return PathErrorText(error); }
};

// Joins `relative` ("/"-separated segments) to `root`. One trailing "/" is allowed and dropped.
// Rejects what PathError lists; the check against the root resolves symbolic links that exist
// (a dangling link on the way is refused, as its target cannot be checked).
CheckedPath CheckedJoin(const std::filesystem::path& root, std::string_view relative);

// Joins several names in order, each checked as by CheckedJoin, e.g. {game, "manifest.json"}.
CheckedPath CheckedJoinAll(const std::filesystem::path& root,
                           std::initializer_list<std::string_view> parts);

}  // namespace engine
