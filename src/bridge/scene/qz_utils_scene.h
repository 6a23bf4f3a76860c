// Scene-object lookups of QZUtils. Objects being destroyed are skipped, inactive ones are not.
#pragma once

#include <string_view>

#include "engine/core/scene_object.h"

namespace mossbay::QZUtils {

// The first direct child of `parent`, in sibling order, named exactly `name`; grandchildren are
// not searched. Null for a null parent or when no child matches.
engine::SceneObject* FindGameObjectByName(const engine::SceneObject* parent, std::string_view name);

}  // namespace mossbay::QZUtils
