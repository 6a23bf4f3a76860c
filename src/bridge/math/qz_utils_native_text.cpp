/*
 * Keeps the text in an optional inside a shared handle, so one release empties it for every holder
 * while the handle itself stays valid.
 */
#include "src/bridge/math/qz_utils_native_text.h"

namespace mossbay::QZUtils {

std::shared_ptr<NativeText> CreateAnsi(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  // Without a zero byte find gives npos, and substr keeps the whole text.
  return std::make_shared<NativeText>(text->substr(0, text->find('\0')));
}

void ReleaseAnsi(const std::shared_ptr<NativeText>& text) {
  if (text) text->text_.reset();
}

std::optional<std::string> AnsiToStr(const std::shared_ptr<NativeText>& text) {
  if (!text) return std::nullopt;
  return text->text_;
}

}  // namespace mossbay::QZUtils
