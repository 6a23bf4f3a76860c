// Reading JSON members leniently (catalogue summaries, the local state store): a missing member,
// or one of the wrong JSON type or out of range, leaves the field as it is, so one odd value
// never costs the rest of the record. Records are read with their from_json.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace mossbay::lenient_json {

using Json = nlohmann::ordered_json;

template <class T>
bool TryValue(const Json& v, T& out) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) {
      const auto n = v.get<std::uint64_t>();
      if (n > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
      out = static_cast<T>(n);
    } else {
      const auto n = v.get<std::int64_t>();
      if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max()) return false;
      out = static_cast<T>(n);
    }
    return true;
  } else {
    if (!v.is_object()) return false;
    out = v.get<T>();
    return true;
  }
}

template <class T>
void Member(const Json& j, const char* key, T& field) {
  auto it = j.find(key);
  if (it == j.end()) return;
  T value{};
  if (TryValue(*it, value)) field = std::move(value);
}

template <class T>
void Member(const Json& j, const char* key, std::optional<T>& field) {
  auto it = j.find(key);
  if (it == j.end()) return;
  T value{};
  if (TryValue(*it, value)) field = std::move(value);
}

// A list keeps its entries of the right type.
template <class T>
void Member(const Json& j, const char* key, std::vector<T>& field) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return;
  std::vector<T> list;
  for (const Json& entry : *it) {
    T value{};
    if (TryValue(entry, value)) list.push_back(std::move(value));
  }
  field = std::move(list);
}

// A table keeps its entries of the right type.
template <class T>
void Member(const Json& j, const char* key, std::map<std::string, T>& field) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return;
  std::map<std::string, T> table;
  for (const auto& [name, entry] : it->items()) {
    T value{};
    if (TryValue(entry, value)) table[name] = std::move(value);
  }
  field = std::move(table);
}

}  // namespace mossbay::lenient_json
