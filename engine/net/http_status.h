// Standard reason phrases of HTTP status codes.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The standard reason phrase of `status` ("Not Found" for 404); a class name ("Client Error",
// "Server Error"...) for codes without one.
std::string_view HttpReasonPhrase(int status);

// "<code> <reason>", for example "404 Not Found".
std::string HttpStatusLine(int status);

}  // namespace engine
