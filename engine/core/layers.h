// Names of the 32 object layers. Layer 0 is "Default"; the app names the others it uses at
// start-up (the names are project settings, not content). Main thread.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr const char* kDefault = "Default";

  // The layer of that name, or -1 when no layer has it.
  static int NameToLayer(std::string_view name);
  // The layer's name; "" for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Names (or with "" unnames) a layer; false (logged) for a layer outside 0 to 31, or a
  // name another layer already has.
  static bool SetName(int layer, std::string_view name);

 private:
  Layers() = delete;
};

}  // namespace engine
