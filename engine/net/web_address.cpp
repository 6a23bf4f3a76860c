/*
 * Lets curl parse an address and sorts the outcome by scheme. ParseWebAddress is the way in; file
 * addresses go on to FileAddress for their path, http and https are only labelled, and the rest
 * ends in Refuse with a message. Nothing here looks at the disk or the network.
 */
#include "engine/net/web_address.h"

#include <curl/curl.h>

#include <memory>

namespace engine::net_detail {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
// Strings handed out by curl must go back through curl_free, not delete.
struct TextDeleter {
  void operator()(char* p) const { curl_free(p); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;
using Text = std::unique_ptr<char, TextDeleter>;

WebAddress Refuse(std::string scheme, std::string error) {
  WebAddress a;
  a.kind = WebAddress::Kind::Refused;
  a.scheme = std::move(scheme);
  a.error = std::move(error);
  return a;
}

// The scheme as written before the first ':', lower-cased, when it has a scheme's shape.
std::string LeadingScheme(std::string_view url) {
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  // "MAILTO:x" gives "mailto"; "1a:x" gives nothing, because a scheme must start with a letter.
  for (std::size_t i = 0; i < colon; ++i) {
    char c = url[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return {};
    scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return scheme;
}

WebAddress FileAddress(CURLU* u) {
  char* raw = nullptr;
  CURLUcode rc = curl_url_get(u, CURLUPART_PATH, &raw, CURLU_URLDECODE);
  // Owned before the check, so the string is freed on the refusals too.
  Text path(raw);
  if (rc != CURLUE_OK || !path) return Refuse("file", "Malformed file address");
  std::string p = path.get();
  // "file:////abs" leaves "//abs": several leading slashes name the root once.
  std::size_t first = p.find_first_not_of('/');
  // "//abs" has its first other character at 2 and becomes "/abs"; "/" has none and names no file.
  if (first == std::string::npos || first == 0) {
    if (first == 0) return Refuse("file", "File address is not absolute");
    return Refuse("file", "File address names no file");
  }
  WebAddress a;
  a.kind = WebAddress::Kind::File;
  a.scheme = "file";
  a.file = std::filesystem::path("/" + p.substr(first));
  return a;
}

}  // namespace

WebAddress ParseWebAddress(std::string_view url) {
  std::string text(url);
  UrlHandle u(curl_url());
  if (!u) return Refuse({}, "Out of memory");
  // The flag makes curl accept schemes it has no support for, so they reach the refusal at the end
  // under their own name.
  CURLUcode rc = curl_url_set(u.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) {
    std::string scheme = LeadingScheme(url);
    // A known scheme that fails to parse is called malformed; with another one, the scheme itself
    // is the more useful reason.
    if (scheme.empty() || scheme == "file" || scheme == "http" || scheme == "https") {
      return Refuse(scheme, std::string("Malformed address: ") + curl_url_strerror(rc));
    }
    return Refuse(scheme, "Unsupported protocol: " + scheme);
  }
  char* raw = nullptr;
  curl_url_get(u.get(), CURLUPART_SCHEME, &raw, 0);
  Text schemeText(raw);
  std::string scheme = schemeText ? schemeText.get() : "";
  if (scheme == "file") return FileAddress(u.get());
  if (scheme == "http" || scheme == "https") {
    WebAddress a;
    a.kind = WebAddress::Kind::Http;
    a.scheme = scheme;
    return a;
  }
  return Refuse(scheme, "Unsupported protocol: " + scheme);
}

}  // namespace engine::net_detail
