// Shared values of the scripts' helper surface GameUtils: the "no answer" vector, component and
// search selectors, and the UI paths the UI tools read.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/value_types.h"

namespace mossbay {

namespace GameUtils {

// Answered where there is no answer (an absent object, an impossible request).
inline const engine::Vec3 ErrVector3{-9999.f, -9999.f, -9999.f};

// One component of a vector.
enum class PointType : std::int32_t { x = 0, y = 1, z = 2, w = 3 };

// How the last part of a path matches a child's name.
enum class StringSearchType : std::int32_t { StartWith = 0, Contains = 1 };

}  // namespace GameUtils

namespace GameConfigPath {

// Path of the UI root object.
inline constexpr std::string_view UIROOT = "UI/UI Root";
// Depth given to a UI camera the UI tools create; scripts may change it.
int& UICAMERADEPTH();

}  // namespace GameConfigPath

}  // namespace mossbay
