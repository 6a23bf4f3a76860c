// Reading and writing the content pipeline's JSON files into records. A record type T has
// from_json / to_json for nlohmann::ordered_json (file order is kept). Failures are logged as
// errors and answered false; the record is untouched on every failure.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mossbay {

namespace json_file_detail {
// The whole file as text; nullopt when missing, unreadable or too large (logged).
std::optional<std::string> ReadText(const std::string& fileName);
// Creates the folder (all levels), then writes atomically. False with the reason logged.
bool WriteText(const std::string& fileName, std::string_view text);
void LogError(std::string_view message);
}  // namespace json_file_detail

class JsonFileReader {
 public:
  // Larger files are refused before they are read.
  static constexpr std::uint64_t kMaxFileBytes = 64ull << 20;

  template <class T>
  static bool ReadFromFile(T& data, const std::string& fileName) {
    if (fileName.empty()) return false;
    try {
      std::optional<std::string> text = json_file_detail::ReadText(fileName);
      if (!text) return false;
      return ReadFromString(data, *text);
    } catch (const std::exception& e) {
      json_file_detail::LogError(e.what());
      return false;
    }
  }

  template <class T>
  static bool ReadFromString(T& data, std::string_view text) {
    if (text.empty()) return false;
    try {
      T parsed = nlohmann::ordered_json::parse(text).template get<T>();
      data = std::move(parsed);
      return true;
    } catch (const std::exception& e) {
      json_file_detail::LogError(e.what());
      return false;
    }
  }

 private:
  JsonFileReader() = delete;
};

class JsonFileWriter {
 public:
  // `text` is left as it was on failure.
  template <class T>
  static bool WriteToString(const T& obj, std::string& text) {
    try {
      nlohmann::ordered_json j = obj;
      text = j.dump(2);
      return true;
    } catch (const std::exception& e) {
      json_file_detail::LogError(e.what());
      return false;
    }
  }

  template <class T>
  static bool WriteToFile(const T& obj, const std::string& fileName) {
    std::string text;
    if (!WriteToString(obj, text)) return false;
    try {
      return json_file_detail::WriteText(fileName, text);
    } catch (const std::exception& e) {
      json_file_detail::LogError(e.what());
      return false;
    }
  }

 private:
  JsonFileWriter() = delete;
};

}  // namespace mossbay
