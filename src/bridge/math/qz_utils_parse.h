// Text-to-vector parsing of QZUtils. Numbers are read in the "C" locale; a field that is not a
// decimal number gives 0 for its component. None of these throw or read past the text.
#pragma once

#include <string_view>

#include "engine/core/value_types.h"

namespace mossbay::QZUtils {

// "(x,y)": x between the first character and the first comma, y after that comma up to the
// last character. No comma, or a comma as the first character, gives (0, 0).
engine::Vec2 ParsePositionString(std::string_view text);
// The engine's printout of a 2D vector, "(x, y)": each field after the first starts two
// characters after its comma. A text without the commas gives zeros for the missing fields.
engine::Vec2 ParseVector2String(std::string_view text);
// The engine's printout of a 3D vector, "(x, y, z)", read as ParseVector2String reads its fields.
engine::Vec3 ParseVector3String(std::string_view text);

}  // namespace mossbay::QZUtils
