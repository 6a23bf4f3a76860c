// Base of loaded assets: an object that knows the path it was loaded from.
#pragma once

#include <string>

#include "engine/core/object.h"

namespace engine {

class Asset : public Object {
 public:
  const std::string& path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

 private:
  std::string path_;
};

// Text asset: the bytes of a .txt, .bytes, .lua or .json file.
class TextAsset : public Asset {
 public:
  TextAsset() = default;
  explicit TextAsset(std::string bytes) : bytes_(std::move(bytes)) {}
  const std::string& text() const { return bytes_; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace engine
