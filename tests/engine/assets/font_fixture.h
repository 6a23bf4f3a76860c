// The Debian font files the font tests copy into their resources folders.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace assetstest {

inline std::filesystem::path DebianFont(const std::string& relative) {
  return std::filesystem::path(MOSSBAY_FONT_DIR) / relative;
}

inline std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace assetstest
