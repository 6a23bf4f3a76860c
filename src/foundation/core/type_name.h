// The simple class name of a C++ type: no namespace, no template arguments.
#pragma once

#include <string>
#include <typeinfo>

namespace mossbay {

std::string SimpleTypeName(const std::type_info& type);

template <class T>
const std::string& SimpleTypeName() {
  static const std::string name = SimpleTypeName(typeid(T));
  return name;
}

}  // namespace mossbay
