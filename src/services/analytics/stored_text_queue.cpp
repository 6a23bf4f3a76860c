/*
 * Turns a queue of texts into one string and back. Decoding tries the JSON array first and falls
 * back to splitting at the separator.
 */
#include "src/services/analytics/stored_text_queue.h"

#include <nlohmann/json.hpp>

namespace mossbay {

std::string EncodeTextQueue(const std::deque<std::string>& texts) {
  if (texts.empty()) return {};
  nlohmann::json array = nlohmann::json::array();
  for (const std::string& text : texts) array.push_back(text);
  // Bytes that are not valid UTF-8 become replacement characters; the default handler would throw.
  return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::deque<std::string> DecodeTextQueue(std::string_view stored) {
  std::deque<std::string> out;
  if (!stored.empty() && stored.front() == '[') {
    // Parsing without exceptions gives a discarded value on bad input. An older text such as
    // "[a+++b+++" therefore falls through to the split below and yields "[a" and "b".
    nlohmann::json array = nlohmann::json::parse(stored, nullptr, false);
    if (array.is_array()) {
      for (const nlohmann::json& item : array) {
        if (item.is_string()) out.push_back(item.get<std::string>());
      }
      return out;
    }
  }
  constexpr std::string_view kSeparator = "+++";
  while (!stored.empty()) {
    const std::size_t at = stored.find(kSeparator);
    const std::string_view piece = stored.substr(0, at);
    if (!piece.empty()) out.emplace_back(piece);
    // A last piece without a closing separator is still kept.
    if (at == std::string_view::npos) break;
    stored.remove_prefix(at + kSeparator.size());
  }
  return out;
}

}  // namespace mossbay
