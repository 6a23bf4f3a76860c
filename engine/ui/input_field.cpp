/*
 * Edits a line or block of UTF-8 text from the characters typed in a frame, while the field has
 * focus. OnUpdate applies the typing to a copy and passes it to SetText, which limits it, stores
 * it, refreshes the shown text and reports the change. Focus normally follows the event system's
 * selection: OnSelect gives it, and OnDeselect takes it away through DeactivateInputField, which
 * reports the end of the edit.
 */
#include "engine/ui/input_field.h"

#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace engine {
namespace {

bool Continuation(unsigned char c) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so the top two bits identify them.
  return (c & 0xC0) == 0x80;
}

// Characters (code points) in UTF-8 text; stray continuation bytes count as characters.
std::size_t CountCharacters(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!Continuation(static_cast<unsigned char>(s[i])) || i == 0) ++n;
  return n;
}

void EraseLastCharacter(std::string& s) {
  while (!s.empty() && Continuation(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (!s.empty()) s.pop_back();
}

// The next character of `s` from `i`: its lead byte and following continuation bytes.
std::size_t CharacterEnd(const std::string& s, std::size_t i) {
  // Starts past the lead byte, so callers advance even on malformed text.
  std::size_t j = i + 1;
  while (j < s.size() && Continuation(static_cast<unsigned char>(s[j]))) ++j;
  return j;
}

}  // namespace

std::string InputField::Limit(std::string text) const {
  if (text.size() > kMaxBytes) {
    text.resize(kMaxBytes);
    while (!text.empty() && Continuation(static_cast<unsigned char>(text.back()))) text.pop_back();
  }
  if (characterLimit <= 0) return text;
  std::size_t i = 0, n = 0;
  while (i < text.size() && n < static_cast<std::size_t>(characterLimit)) {
    i = CharacterEnd(text, i);
    ++n;
  }
  text.resize(i);
  return text;
}

void InputField::SetText(std::string text) {
  text = Limit(std::move(text));
  if (!multiLine) std::erase(text, '\n');
  // Compared after limiting, so input that is cut back to the present text raises no event.
  if (text == text_) return;
  text_ = std::move(text);
  // Shown before the event, so listeners find the display up to date.
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::Show() {
  if (UiText* t = textComponent.get()) t->SetText(text_);
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  if (EventSystem* es = EventSystem::current(); es && es->selected() != sceneObject()) {
    es->SetSelected(sceneObject());  // selects, and so focuses
    // Selecting normally sets the focus through OnSelect; if it did not, the focus is set directly
    // below.
    if (focused_) return;
  }
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that deactivates the field again does not end the edit
  // twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  if (IsInteractable()) focused_ = true;
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::OnUpdate() {
  if (!focused_) return;
  const std::string& typed = Input::InputString();
  if (typed.empty()) return;
  // Working on a copy gives one change event per frame: typing "ab" and a backspace reports just
  // the added "a".
  std::string next = text_;
  bool ended = false;
  for (std::size_t i = 0; i < typed.size() && !ended;) {
    const char c = typed[i];
    if (c == '\b') {
      EraseLastCharacter(next);
      ++i;
    } else if ((c == '\n' || c == '\r') && !multiLine) {
      // Enter stops the loop, and characters typed after it in the same frame are dropped.
      ended = true;
      ++i;
    } else {
      const std::size_t end = CharacterEnd(typed, i);
      // Other control characters are skipped; a newline gets here only in a multi-line field.
      if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t') {
        if (characterLimit <= 0 || CountCharacters(next) < static_cast<std::size_t>(characterLimit))
          next.append(typed, i, end - i);
      }
      i = end;
    }
  }
  // Stored before the edit ends, so onEndEdit receives the final text.
  SetText(std::move(next));
  if (ended) {
    if (EventSystem* es = EventSystem::current(); es && es->selected() == sceneObject()) {
      es->SetSelected(nullptr);  // deselects, and so ends the edit
    } else {
      DeactivateInputField();
    }
  }
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  Show();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

}  // namespace engine
