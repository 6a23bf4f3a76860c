/*
 * Turns a root folder and relative names into a path checked to lie below that root.
 * CheckedJoinAll splits the parts into one segment list and stops at the first error; Finish joins
 * the segments and tests the result by its text, then again with symbolic links resolved. The
 * segments are views into the caller's strings, so they must not be kept beyond the call.
 */
#include "engine/storage/checked_path.h"

#include <system_error>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Splits `relative` into segments, refusing anything that could leave the root lexically.
PathError SplitSegments(std::string_view relative, std::vector<std::string_view>& out) {
  if (relative.find('\0') != std::string_view::npos) return PathError::Nul;
  if (relative.find('\\') != std::string_view::npos) return PathError::Backslash;
  // Has to precede front() and back(), which need at least one character.
  if (relative.empty()) return PathError::Empty;
  if (relative.front() == '/') return PathError::Absolute;
  // "games/abc/" names the same folder as "games/abc".
  if (relative.back() == '/') relative.remove_suffix(1);

  // Only one slash was dropped: "a//" is now "a/", whose last segment is empty and gets refused
  // below.
  size_t start = 0;
  while (true) {
    size_t slash = relative.find('/', start);
    // For the last segment slash is npos, and substr cuts the oversized count at the end of the
    // text. "a/b" gives "a" with slash at 1, then "b" from position 2.
    std::string_view segment = relative.substr(start, slash - start);
    if (segment.empty()) return PathError::EmptySegment;
    if (segment == ".") return PathError::DotSegment;
    if (segment == "..") return PathError::DotDotSegment;
    out.push_back(segment);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return PathError::Ok;
}

// Components of a normalised path, without the empty one a trailing "/" leaves and without
// the "." that a root of "." normalises to.
std::vector<fs::path> Components(const fs::path& p) {
  std::vector<fs::path> parts;
  for (const fs::path& part : p.lexically_normal()) {
    if (!part.empty() && part != ".") parts.push_back(part);
  }
  return parts;
}

// True when `p` lies strictly below `base`.
bool IsStrictlyUnder(const fs::path& base, const fs::path& p) {
  std::vector<fs::path> b = Components(base);
  std::vector<fs::path> q = Components(p);
  // Equal length could at best be the base itself, which does not count as below it.
  if (q.size() <= b.size()) return false;
  // Whole components are compared, so "/data2/x" is not under "/data" although the text begins the
  // same way.
  for (size_t i = 0; i < b.size(); ++i) {
    if (b[i] != q[i]) return false;
  }
  // Matters for a root of ".", which has no components: "../x" would otherwise pass with nothing
  // to compare against.
  for (size_t i = b.size(); i < q.size(); ++i) {
    if (q[i] == "..") return false;
  }
  return true;
}

// A link whose target does not exist cannot be followed by weakly_canonical, yet a write
// through it would create its target wherever that is.
bool HasDanglingLink(const fs::path& root, const std::vector<std::string_view>& segments) {
  fs::path p = root;
  for (std::string_view segment : segments) {
    p /= fs::path(segment);
    std::error_code ec;
    // Describes the link itself, whereas fs::status below follows it. A target that cannot be
    // examined, such as a loop of links, counts as dangling too.
    fs::file_status own = fs::symlink_status(p, ec);
    if (ec || !fs::exists(own)) return false;  // nothing further down exists either
    if (fs::is_symlink(own)) {
      fs::file_status target = fs::status(p, ec);
      if (ec || !fs::exists(target)) return true;
    }
  }
  return false;
}

CheckedPath Finish(const fs::path& root, const std::vector<std::string_view>& segments) {
  fs::path joined = root;
  for (std::string_view segment : segments) joined /= fs::path(segment);

  if (!IsStrictlyUnder(root, joined)) return {{}, PathError::EscapesRoot};
  if (HasDanglingLink(root, segments)) return {{}, PathError::EscapesRoot};

  std::error_code ec;
  // The existing part of a path has its links resolved and the rest is kept as text, so a file yet
  // to be created can be checked. The root is resolved as well, since it may be a link itself and
  // both sides must be in the same form to compare.
  fs::path realRoot = fs::weakly_canonical(fs::absolute(root, ec), ec);
  if (ec) return {{}, PathError::EscapesRoot};
  fs::path realJoined = fs::weakly_canonical(fs::absolute(joined, ec), ec);
  if (ec) return {{}, PathError::EscapesRoot};
  if (!IsStrictlyUnder(realRoot, realJoined)) return {{}, PathError::EscapesRoot};

  // The caller gets the path as joined, not the resolved one, so it still begins with the given
  // root.
  return {std::move(joined), PathError::Ok};
}

}  // namespace

const char* PathErrorText(PathError error) {
  switch (error) {
    case PathError::Ok:
      return "ok";
    case PathError::NoRoot:
      return "the root folder is not set";
    case PathError::Empty:
      return "the name is empty";
    case PathError::EmptySegment:
      return "the name has an empty segment";
    case PathError::DotSegment:
      return "the name has a \".\" segment";
    case PathError::DotDotSegment:
      return "the name has a \"..\" segment";
    case PathError::Absolute:
      return "the name is an absolute path";
    case PathError::Backslash:
      return "the name contains a backslash";
    case PathError::Nul:
      return "the name contains a NUL character";
    case PathError::EscapesRoot:
      return "the path does not stay under its root";
  }
  return "unknown path error";
}

CheckedPath CheckedJoin(const fs::path& root, std::string_view relative) {
  return CheckedJoinAll(root, {relative});
}

CheckedPath CheckedJoinAll(const fs::path& root, std::initializer_list<std::string_view> parts) {
  if (root.empty()) return {{}, PathError::NoRoot};
  // Without this an empty list would join to the root itself and be reported as EscapesRoot.
  if (parts.size() == 0) return {{}, PathError::Empty};
  std::vector<std::string_view> segments;
  // Each part is checked on its own, then all share one list: {"games/abc/", "manifest.json"}
  // gives games, abc, manifest.json.
  for (std::string_view part : parts) {
    PathError error = SplitSegments(part, segments);
    if (error != PathError::Ok) return {{}, error};
  }
  return Finish(root, segments);
}

}  // namespace engine
