// GameUtils' text helpers: the runs of decimal digits in a name (Item12), splitting at a
// one-character separator, and vectors written as text. Characters are code points of UTF-8
// text; digits are those of any script (Unicode decimal digits). Numbers parse in the "C"
// locale. Stateless.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value_types.h"

namespace mossbay::GameUtils {

// Replaces `list` with every maximal run of decimal digits of `str`, in order.
void GetStringNumber(std::string_view str, std::vector<std::string>& list);
// The first (last) run, or "" when there is none.
std::string GetStringFristNumber(std::string_view str);
std::string GetStringLastNumber(std::string_view str);
// Run number `index` from the front (from 0), or from the back when not `positive` (0 is the
// last); "" when out of range.
std::string GetStringNumber(std::string_view str, int index, bool positive = true);

// Appends the fields of `str` between separators to `list` (not cleared first). Only a
// one-character separator matches (a longer one appends str whole). A field between two
// adjacent separators is appended as "", but a leading or trailing separator adds no empty
// field: "a,b,,c" gives a, b, "", c; ",a," gives a. Nothing for an empty str or separator.
void DisassembleString(std::string_view str, std::vector<std::string>& list,
                       std::string_view separator = ",");

// "(1.5, 2, 3)" (brackets, also full-width ones, are dropped) as a vector; none when there are
// too few comma-separated parts or one is not a number.
std::optional<engine::Vec3> String2Vector3(std::string_view vector3Str);
std::optional<engine::Vec2> String2Vector2(std::string_view vector2Str);

}  // namespace mossbay::GameUtils
