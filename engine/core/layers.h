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

  // The collision matrix shared by 2D and 3D physics: every pair of layers collides until told
  // otherwise. Layers outside 0 to 31 are ignored (and never collide).
  static void IgnoreCollision(int a, int b, bool ignore = true);
  static bool CollisionIgnored(int a, int b);
  // Layers that `layer` collides with, as a mask.
  static unsigned CollisionMask(int layer);
  // Bumped by every matrix change, so the physics worlds can refilter their pairs.
  static unsigned MatrixRevision();

 private:
  Layers() = delete;
};

}  // namespace engine
