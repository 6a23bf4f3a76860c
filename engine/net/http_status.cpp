/*
 * Turns a status code into its reason phrase or a status line with the help of a sorted table.
 * HttpReasonPhrase searches by halving and, when the exact code is missing, falls back to the name
 * of its hundred. HttpStatusLine puts the number in front. The phrases are string literals, so the
 * returned views stay valid for the whole run.
 */
#include "engine/net/http_status.h"

#include <algorithm>
#include <iterator>

namespace engine {
namespace {

// One table row. New rows must go in at their numeric place, or the binary search can miss codes.
struct Phrase {
  int status;
  std::string_view text;
};

// Sorted by code.
constexpr Phrase kPhrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {511, "Network Authentication Required"},
};

}  // namespace

std::string_view HttpReasonPhrase(int status) {
  auto it = std::lower_bound(std::begin(kPhrases), std::end(kPhrases), status,
                             [](const Phrase& p, int s) { return p.status < s; });
  // lower_bound gives the first row not below `status`, which may be a larger code or the end: 418
  // lands on 421, so the match must be checked.
  if (it != std::end(kPhrases) && it->status == status) return it->text;
  // 418 / 100 is 4, which gives "Client Error"; 0, negative codes and 600 upwards match no case.
  switch (status / 100) {
    case 1:
      return "Informational";
    case 2:
      return "Success";
    case 3:
      return "Redirection";
    case 4:
      return "Client Error";
    case 5:
      return "Server Error";
  }
  return "Unknown Status";
}

std::string HttpStatusLine(int status) {
  return std::to_string(status) + " " + std::string(HttpReasonPhrase(status));
}

}  // namespace engine
