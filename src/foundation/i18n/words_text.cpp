/*
 * Parses the word list into table entries: Lines cuts the text into views, WithLineBreaks turns
 * escapes into real breaks, and AddWords splits each line into key and wordings. The views point
 * into the caller's text, so it must stay unchanged during the call.
 */
#include "src/foundation/i18n/words_text.h"

#include <vector>

namespace mossbay {

namespace {

constexpr std::string_view kSeparator = "|||";

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t lf = text.find('\n', start);
    // On the last line lf is npos, so the count is oversized and substr stops at the end of the
    // text.
    std::string_view line = text.substr(start, lf - start);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) return lines;
    start = lf + 1;
  }
}

std::string WithLineBreaks(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

void AddWords(std::string_view text, std::map<std::string, WordPair, std::less<>>& table) {
  for (std::string_view line : Lines(text)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || line.starts_with('#')) continue;
    WordPair pair;
    pair.key = std::string(line.substr(0, eq));
    const std::string value = WithLineBreaks(line.substr(eq + 1));
    const std::size_t sep = value.find(kSeparator);
    pair.en = value.substr(0, sep);
    if (sep != std::string::npos) {
      const std::size_t zhStart = sep + kSeparator.size();
      // For "hi=Hello|||你好|||x" en is "Hello" and zh is "你好". Without a second separator the count
      // is oversized again and zh takes the rest.
      pair.zh = value.substr(zhStart, value.find(kSeparator, zhStart) - zhStart);
    }
    table.insert_or_assign(pair.key, std::move(pair));
  }
}

}  // namespace mossbay
