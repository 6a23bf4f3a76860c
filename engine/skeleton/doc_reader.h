// Private to skeleton: reading the skeleton and atlas documents field by field. The first
// failure is kept with the place it happened, as a path into the document ("bones[2].parent").
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine::skeleton_detail {

using Json = nlohmann::json;

class DocReader {
 public:
  explicit DocReader(std::string document) : document_(std::move(document)) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Keeps the first failure only; answers false so callers can return it.
  bool Fail(std::string_view place, std::string_view what);

  // Numbers absent from `obj` take `fallback`; present ones must be finite numbers within
  // [lo, hi].
  bool Number(const Json& obj, const char* key, const std::string& place, double fallback,
              double lo, double hi, float* out);
  bool Int(const Json& obj, const char* key, const std::string& place, long long fallback,
           long long lo, long long hi, int* out);
  bool Bool(const Json& obj, const char* key, const std::string& place, bool fallback, bool* out);
  bool String(const Json& obj, const char* key, const std::string& place, bool required,
              std::string* out);
  // The array under `key` (an empty one when absent and not required), at most `max` long.
  const Json* Array(const Json& obj, const char* key, const std::string& place, bool required,
                    std::size_t max);
  // A finite number within bounds, for array elements.
  bool Element(const Json& v, const std::string& place, double lo, double hi, float* out);

 private:
  std::string document_;
  std::string error_;
};

std::string At(const std::string& place, const char* key);
std::string At(const std::string& place, std::size_t index);

}  // namespace engine::skeleton_detail
