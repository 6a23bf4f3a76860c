/*
 * Turns bridge values and types into Java descriptor text, going from a value to its JavaType and
 * from there to its code.
 */
#include "engine/device/java_value.h"

namespace engine {
namespace {

const char* Descriptor(JavaType type) {
  switch (type) {
    case JavaType::Void:
      return "V";
    case JavaType::String:
      return "Ljava/lang/String;";
    case JavaType::Int:
      return "I";
    case JavaType::Bool:
      return "Z";
    case JavaType::Float:
      return "F";
    case JavaType::Long:
      return "J";
  }
  return "?";
}

}  // namespace

JavaType JavaTypeOf(const JavaValue& value) {
  // The order must follow the alternatives of JavaValue, because index() selects the entry: a bool
  // has index 2 and gives Bool. The assertion checks only the number of entries, not their order.
  static constexpr JavaType kByIndex[] = {JavaType::String, JavaType::Int, JavaType::Bool,
                                          JavaType::Float, JavaType::Long};
  static_assert(std::size(kByIndex) == std::variant_size_v<JavaValue>);
  return kByIndex[value.index()];
}

// Codes are joined without separators: {Int, String} returning Void gives
// "(ILjava/lang/String;)V", and no parameters give "()V".
std::string JavaSignature(std::span<const JavaType> params, JavaType returns) {
  std::string out = "(";
  for (JavaType t : params) out += Descriptor(t);
  out += ')';
  out += Descriptor(returns);
  return out;
}

std::string JavaSignature(const JavaArgs& args, JavaType returns) {
  std::vector<JavaType> params;
  params.reserve(args.size());
  for (const JavaValue& v : args) params.push_back(JavaTypeOf(v));
  return JavaSignature(params, returns);
}

}  // namespace engine
