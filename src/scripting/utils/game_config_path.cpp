/*
 * Gives callers a mutable reference to an int starting at 1.
 */
#include "engine/core/engine.h"
#include "src/scripting/utils/game_utils_types.h"

namespace mossbay::GameConfigPath {

int& UICAMERADEPTH() {
  return engine::StaticReset::Hold([] { return 1; });
}

}  // namespace mossbay::GameConfigPath
