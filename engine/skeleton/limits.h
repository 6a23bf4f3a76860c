// Bounds on what a skeleton or atlas document may hold: content comes from downloaded packages.
#pragma once

#include <cstddef>

namespace engine::skeleton_limits {

constexpr std::size_t kMaxBones = 1024;
constexpr std::size_t kMaxSlots = 1024;
constexpr std::size_t kMaxSkins = 256;
constexpr std::size_t kMaxAttachments = 8192;  // over all skins
constexpr std::size_t kMaxVertices = 16384;    // per mesh
constexpr std::size_t kMaxTriangleIndices = 3 * 32768;
constexpr std::size_t kMaxAnimations = 512;
constexpr std::size_t kMaxFrames = 65536;  // per timeline
constexpr std::size_t kMaxEvents = 1024;
constexpr std::size_t kMaxPages = 64;
constexpr std::size_t kMaxRegions = 8192;
constexpr double kMaxCoordinate = 1e6;  // any position, size or time

}  // namespace engine::skeleton_limits
