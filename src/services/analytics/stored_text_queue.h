// The stored form of a queue of texts in one preference value. Written as a JSON array of
// strings, so a text holding the old separator "+++" (or anything else) stays one item; the
// older form, every text followed by "+++", still reads. An empty queue stores "".
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace mossbay {

std::string EncodeTextQueue(const std::deque<std::string>& texts);
// The stored texts in order; empty pieces of the older form are dropped.
std::deque<std::string> DecodeTextQueue(std::string_view stored);

}  // namespace mossbay
