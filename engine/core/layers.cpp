/*
 * Holds the layer names and a collision matrix with one 32-bit mask per layer, where bit b of mask
 * a means that the two collide. Both tables are built on first use through StaticReset::Hold, so a
 * reset brings back the single default name and a matrix where everything collides. Physics code
 * can compare the revision with the one it last saw to learn of a change.
 */
#include "engine/core/layers.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {

using Names = std::array<std::string, Layers::kCount>;

Names& LayerNames() {
  return StaticReset::Hold([] {
    Names names;
    names[0] = Layers::kDefault;
    return names;
  });
}

struct Matrix {
  std::array<unsigned, Layers::kCount> masks;
  unsigned revision = 0;
  Matrix() { masks.fill(~0u); }
};

Matrix& CollisionMatrix() {
  return StaticReset::Hold([] { return Matrix{}; });
}

bool InRange(int layer) { return layer >= 0 && layer < Layers::kCount; }

}  // namespace

// Both masks are updated to keep the matrix symmetric: ignoring 3 and 5 clears bit 5 of mask 3 and
// bit 3 of mask 5. The revision rises even if the pair already had that state.
void Layers::IgnoreCollision(int a, int b, bool ignore) {
  if (!InRange(a) || !InRange(b)) return;
  Matrix& m = CollisionMatrix();
  if (ignore) {
    m.masks[a] &= ~(1u << b);
    m.masks[b] &= ~(1u << a);
  } else {
    m.masks[a] |= 1u << b;
    m.masks[b] |= 1u << a;
  }
  ++m.revision;
}

bool Layers::CollisionIgnored(int a, int b) {
  if (!InRange(a) || !InRange(b)) return true;
  return (CollisionMatrix().masks[a] & (1u << b)) == 0;
}

unsigned Layers::CollisionMask(int layer) {
  return InRange(layer) ? CollisionMatrix().masks[layer] : 0u;
}

unsigned Layers::MatrixRevision() { return CollisionMatrix().revision; }

int Layers::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  const Names& names = LayerNames();
  for (int i = 0; i < kCount; ++i) {
    if (names[i] == name) return i;
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return LayerNames()[layer];
}

bool Layers::SetName(int layer, std::string_view name) {
  if (layer < 0 || layer >= kCount) {
    Log::Error("Layers: a layer is 0 to 31, not " + std::to_string(layer));
    return false;
  }
  // An empty name finds no holder, so any number of layers can be unnamed, and giving a layer the
  // name it already has succeeds.
  const int holder = NameToLayer(name);
  if (holder >= 0 && holder != layer) {
    Log::Error("Layers: \"" + std::string(name) + "\" already names layer " +
               std::to_string(holder));
    return false;
  }
  LayerNames()[layer] = std::string(name);
  return true;
}

}  // namespace engine
