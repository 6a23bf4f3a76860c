// Native 8-bit text for scripts that hand strings to native code: a copy of the text up to its
// first zero byte, held until released. Scripts get an opaque handle, never an address, so a
// released or forged "pointer" can only read as nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace mossbay::QZUtils {

class NativeText {
 public:
  explicit NativeText(std::string text) : text_(std::move(text)) {}
  bool released() const { return !text_; }

 private:
  friend std::optional<std::string> AnsiToStr(const std::shared_ptr<NativeText>& text);
  friend void ReleaseAnsi(const std::shared_ptr<NativeText>& text);
  std::optional<std::string> text_;
};

// A copy of `text` as zero-terminated 8-bit text (cut at its first zero byte); null for none.
std::shared_ptr<NativeText> CreateAnsi(const std::optional<std::string>& text);
// Frees the text; later reads answer none. Releasing twice or null does nothing.
void ReleaseAnsi(const std::shared_ptr<NativeText>& text);
// The text back; none for null or released text.
std::optional<std::string> AnsiToStr(const std::shared_ptr<NativeText>& text);

}  // namespace mossbay::QZUtils
