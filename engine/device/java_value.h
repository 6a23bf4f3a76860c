// Values that cross the Java bridge: the argument kinds of a static call and its answer kinds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// Java types a static method takes or returns (String, int, boolean, float, long; void).
enum class JavaType { Void, String, Int, Bool, Float, Long };

// One argument or answer. The alternative decides the Java type: std::string is String,
// std::int32_t int, bool boolean, float float, std::int64_t long.
using JavaValue = std::variant<std::string, std::int32_t, bool, float, std::int64_t>;
using JavaArgs = std::vector<JavaValue>;

JavaType JavaTypeOf(const JavaValue& value);

// The method descriptor the Java runtime would look the method up by, e.g.
// "(ILjava/lang/String;)Ljava/lang/String;". Logged with failed look-ups.
std::string JavaSignature(std::span<const JavaType> params, JavaType returns);
std::string JavaSignature(const JavaArgs& args, JavaType returns);

// One static call as the device saw it, kept in the device's call record.
struct JavaCall {
  std::string className;
  std::string method;
  JavaArgs args;
  JavaType returns = JavaType::Void;  // the answer kind the caller asked for
  // The answer; null for void methods, a null String, and calls that found no method.
  std::optional<JavaValue> answer;
  bool found = false;  // a method of that name and signature existed

  bool operator==(const JavaCall&) const = default;
};

}  // namespace engine
