// Reading record members from JSON: a missing member keeps the field as it is; a member of the
// wrong type, or a number out of the field's range, throws (the whole read fails).
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace mossbay::json_members {

template <class T>
void Read(const nlohmann::ordered_json& j, const char* key, T& field) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (!it->is_number_integer()) throw std::runtime_error(std::string(key) + " is no integer");
    if (it->is_number_unsigned()) {
      const auto value = it->template get<std::uint64_t>();
      if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        throw std::runtime_error(std::string(key) + " is out of range");
      field = static_cast<T>(value);
    } else {
      const auto value = it->template get<std::int64_t>();
      if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          (value > 0 && static_cast<std::uint64_t>(value) >
                            static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
        throw std::runtime_error(std::string(key) + " is out of range");
      field = static_cast<T>(value);
    }
  } else {
    field = it->template get<T>();
  }
}

// A name-keyed table (nlohmann::ordered_map of records): file order is kept.
template <class Table>
void ReadTable(const nlohmann::ordered_json& j, const char* key, Table& table) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_object()) throw std::runtime_error(std::string(key) + " is not a JSON object");
  Table read;
  for (const auto& [name, value] : it->items()) {
    read[name] = value.template get<typename Table::mapped_type>();
  }
  table = std::move(read);
}

template <class Table>
nlohmann::ordered_json WriteTable(const Table& table) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [name, value] : table) out[name] = value;
  return out;
}

inline void RequireObject(const nlohmann::ordered_json& j, const char* what) {
  if (!j.is_object()) throw std::runtime_error(std::string(what) + " is not a JSON object");
}

}  // namespace mossbay::json_members
