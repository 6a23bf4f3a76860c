// One entry of the text table: a key with its English and Chinese wording.
#pragma once

#include <string>

namespace mossbay {

struct WordPair {
  std::string key;
  std::string en;
  std::string zh;
  bool operator==(const WordPair&) const = default;
};

}  // namespace mossbay
