/*
 * Reads one file below a content root and turns it into an HTTP answer. ReadStaticFile checks the
 * name and loads the file whole; AnswerStaticFile adds the date handling and leaves byte ranges to
 * cpp-httplib. Nothing is cached, so even a request that ends as a 304 reads the file.
 */
#include "tools/devserver/static_file_answer.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "engine/net/http_date.h"
#include "engine/storage/checked_path.h"

namespace mossbay::devserver {
namespace {

// The comparison is case-sensitive: "a.PNG" is sent as application/octet-stream.
std::string ContentTypeOf(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  if (ext == ".json") return "application/json";
  if (ext == ".txt" || ext == ".lua") return "text/plain";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  return "application/octet-stream";
}

}  // namespace

std::optional<StaticFile> ReadStaticFile(const std::filesystem::path& root,
                                         std::string_view relative) {
  engine::CheckedPath checked = engine::CheckedJoin(root, relative);
  if (!checked) return std::nullopt;
  struct stat st {};
  // A folder is refused here, before the open; st also supplies the modification time below.
  if (::stat(checked.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::ifstream in(checked.path, std::ios::binary);
  if (!in) return std::nullopt;
  StaticFile file;
  file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  file.modified = static_cast<std::int64_t>(st.st_mtime);
  file.contentType = ContentTypeOf(checked.path);
  return file;
}

void AnswerStaticFile(const std::filesystem::path& root, std::string_view relative,
                      const httplib::Request& request, httplib::Response& response) {
  std::optional<StaticFile> file = ReadStaticFile(root, relative);
  if (!file) {
    response.status = 404;
    response.set_content("Not Found", "text/plain");
    return;
  }
  // Set before the date check so that a 304 carries it too.
  response.set_header("Last-Modified", engine::FormatHttpDate(file->modified));
  if (request.has_header("If-Modified-Since")) {
    std::int64_t since = engine::ParseHttpDate(request.get_header_value("If-Modified-Since"));
    // Both sides are whole seconds: for a file of second 1000, a date of 1000 gives 304 and 999
    // the full file. A negative date is ignored.
    if (since >= 0 && file->modified <= since) {
      response.status = 304;
      return;
    }
  }
  // The status stays unset: cpp-httplib then answers 206 when it cut a range, else 200.
  response.set_content(std::move(file->bytes), file->contentType);
}

// "/a/b.txt" gives "a/b.txt". The view points into the request and must not outlive it.
std::string_view RelativePath(const httplib::Request& request) {
  std::string_view path = request.path;
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return path;
}

}  // namespace mossbay::devserver
