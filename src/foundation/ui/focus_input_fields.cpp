/*
 * Looks the input field up once in OnStart; until then OnSelect finds none and does nothing.
 */
#include "src/foundation/ui/focus_input_fields.h"

#include "engine/core/scene_object.h"

namespace mossbay {

void FocusInputFields::OnStart() {
  inputField = sceneObject()->GetComponent<engine::InputField>();
}

void FocusInputFields::OnSelect() {
  if (engine::InputField* f = inputField.get()) f->SetText("");
}

}  // namespace mossbay
