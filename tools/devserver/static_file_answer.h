// Static files of a content tree for the dev content server and the test servers: the bytes with
// Last-Modified, 304 for an If-Modified-Since not older than the file, 404 for a missing file or
// a refused name. Byte ranges are cut by cpp-httplib from the whole answer (206 or 416).
#pragma once

#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mossbay::devserver {

struct StaticFile {
  std::string bytes;
  std::int64_t modified = -1;  // Unix seconds
  std::string contentType;
};

// The file `relative` ("/"-separated, no leading "/") names under `root`; none when the name is
// refused (outside the root, "..", empty segments...) or no regular file is there.
std::optional<StaticFile> ReadStaticFile(const std::filesystem::path& root,
                                         std::string_view relative);

// Answers `request` with `relative` under `root`.
void AnswerStaticFile(const std::filesystem::path& root, std::string_view relative,
                      const httplib::Request& request, httplib::Response& response);

// The request's path without its leading "/".
std::string_view RelativePath(const httplib::Request& request);

}  // namespace mossbay::devserver
