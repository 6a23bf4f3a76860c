// Size and nesting checks around the property-list reader, which expands shared references of
// binary lists and nests without limit (private to the file helpers).
#pragma once

#include <plist/plist.h>

#include <string_view>

#include "src/bridge/platform/qz_utils_files.h"

namespace mossbay::bridge_detail {

// Before parsing: a binary list's object graph stays within the bounds once expanded and has no
// cycle; an XML list holds no more containers than the value bound (each one nests at most
// once, so the reader's own recursion over the tree stays shallow).
bool PlistBytesWithinBounds(std::string_view bytes);

// After parsing: the tree stays within the nesting and value bounds. Walks without recursion.
bool PlistTreeWithinBounds(plist_t root);

// Parses a whole list and converts it when its root is of `rootType`; a list past the bounds is
// logged (naming `path`) and gives NoValue.
QZUtils::PlistReadResult PlistFromBytes(std::string_view bytes, plist_type rootType,
                                        std::string_view path);

}  // namespace mossbay::bridge_detail
