// Clears the input field on its object whenever the UI event system selects it.
#pragma once

#include "engine/ui/event_handlers.h"
#include "engine/ui/input_field.h"

namespace mossbay {

class FocusInputFields : public engine::Behaviour, public engine::SelectHandler {
 public:
  engine::Ref<engine::InputField> inputField;

  void OnStart() override;
  void OnSelect() override;
};

}  // namespace mossbay
