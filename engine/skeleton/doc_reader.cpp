/*
 * Turns fields of a parsed JSON object into typed values, checking type and bounds before a caller
 * can use them. An absent optional key yields the fallback, while a present but wrong value ends
 * in Fail, which records it under a path built by At. The readers answer false or a null pointer
 * on failure, so a caller can stop at once or read on and look at ok() at the end.
 */
#include "engine/skeleton/doc_reader.h"

#include <cmath>

namespace engine::skeleton_detail {
namespace {
// Lives as long as the program, so Array can return its address for an absent key.
const Json kEmptyArray = Json::array();
}

std::string At(const std::string& place, const char* key) {
  return place.empty() ? std::string(key) : place + "." + key;
}

std::string At(const std::string& place, std::size_t index) {
  return place + "[" + std::to_string(index) + "]";
}

// With document "hero", place "bones[2].parent" and what "missing", the error reads "hero:
// bones[2].parent: missing". Later calls leave that text alone.
bool DocReader::Fail(std::string_view place, std::string_view what) {
  if (error_.empty())
    error_ = document_ + ": " + std::string(place.empty() ? "document" : place) + ": " +
             std::string(what);
  return false;
}

bool DocReader::Element(const Json& v, const std::string& place, double lo, double hi, float* out) {
  if (!v.is_number()) return Fail(place, "expected a number");
  const double d = v.get<double>();
  // Checked as a double, before narrowing. NaN needs isfinite, since it compares false against
  // both bounds.
  if (!std::isfinite(d) || d < lo || d > hi) return Fail(place, "number out of range");
  *out = static_cast<float>(d);
  return true;
}

bool DocReader::Number(const Json& obj, const char* key, const std::string& place, double fallback,
                       double lo, double hi, float* out) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    *out = static_cast<float>(fallback);
    return true;
  }
  return Element(*it, At(place, key), lo, hi, out);
}

bool DocReader::Int(const Json& obj, const char* key, const std::string& place, long long fallback,
                    long long lo, long long hi, int* out) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    *out = static_cast<int>(fallback);
    return true;
  }
  // A number written as 3.0 is parsed as floating point and is refused here.
  if (!it->is_number_integer()) return Fail(At(place, key), "expected an integer");
  const long long v = it->get<long long>();
  if (v < lo || v > hi) return Fail(At(place, key), "index " + std::to_string(v) + " out of range");
  *out = static_cast<int>(v);
  return true;
}

bool DocReader::Bool(const Json& obj, const char* key, const std::string& place, bool fallback,
                     bool* out) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    *out = fallback;
    return true;
  }
  if (!it->is_boolean()) return Fail(At(place, key), "expected true or false");
  *out = it->get<bool>();
  return true;
}

bool DocReader::String(const Json& obj, const char* key, const std::string& place, bool required,
                       std::string* out) {
  auto it = obj.find(key);
  // Null counts as absent here; the other readers refuse it as a wrong type.
  if (it == obj.end() || it->is_null()) {
    if (required) return Fail(At(place, key), "missing");
    out->clear();
    return true;
  }
  if (!it->is_string()) return Fail(At(place, key), "expected a string");
  *out = it->get<std::string>();
  if (out->size() > 1024) return Fail(At(place, key), "string too long");
  return true;
}

const Json* DocReader::Array(const Json& obj, const char* key, const std::string& place,
                             bool required, std::size_t max) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) {
      Fail(At(place, key), "missing");
      return nullptr;
    }
    return &kEmptyArray;
  }
  if (!it->is_array()) {
    Fail(At(place, key), "expected a list");
    return nullptr;
  }
  if (it->size() > max) {
    Fail(At(place, key), "more than " + std::to_string(max) + " entries");
    return nullptr;
  }
  // Points into `obj`, so it is valid only while that object lives unchanged.
  return &*it;
}

}  // namespace engine::skeleton_detail
