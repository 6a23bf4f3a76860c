/*
 * Gathers the registration of the screen adapter and language switch types in one call.
 */
#include "src/interaction/interaction_types.h"

#include "src/interaction/move_in_out_screen_adapter.h"
#include "src/interaction/switch_object_by_language.h"

namespace mossbay {

void RegisterInteractionTypes() {
  RegisterMoveInOutScreenAdapterType();
  RegisterLanguageSwitchTypes();
}

}  // namespace mossbay
