// Reader of the "words" text: lines of key=English|||Chinese.
//   - a line beginning with "#" is a comment; a line without "=" is skipped;
//   - the key is everything before the first "=", nothing is trimmed;
//   - in the value, backslash-n stands for a line break; a further "|||" and what follows
//     it are ignored; a value without "|||" has an empty Chinese text.
// Lines end at "\r\n" or "\n".
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "src/foundation/i18n/word_pair.h"

namespace mossbay {

// Adds every entry of `text` to `table`; an entry replaces one already held under its key.
void AddWords(std::string_view text, std::map<std::string, WordPair, std::less<>>& table);

}  // namespace mossbay
