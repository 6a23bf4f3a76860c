// A text input field: a press selects it (the event system's selection) and it takes the text
// typed each frame (the window's keyboard or the input script): characters are added up to the
// character limit, "\b" erases the last character, "\n" ends the edit of a single-line field.
// Its text shows in its text component, the placeholder while it is empty.
#pragma once

#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_text.h"

namespace engine {

class InputField : public Selectable, public PointerClickHandler {
 public:
  // Longer than this is never kept, whatever the limit says.
  static constexpr std::size_t kMaxBytes = 1 << 16;

  Ref<UiText> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;  // characters; 0: no limit
  bool multiLine = false;  // "\n" adds a line instead of ending the edit
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit); listeners hear the change.
  void SetText(std::string text);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterUiTypes();
  void Show();
  std::string Limit(std::string text) const;
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
