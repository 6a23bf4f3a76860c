// Commands offered as buttons on the debug overlay's grid. Code declares its commands here,
// before the overlay is created (there is no attribute discovery in C++): a type and method
// name for messages, one or more labels (each label gives one grid cell running the method),
// and the parameterless callable.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mossbay {

struct DaddyCommandAttribute {
  std::string methodName;
  std::string msg;
  std::function<void()> CommandInvoker;
};

struct DaddyCommandDeclaration {
  std::string typeName;
  std::string methodName;
  std::vector<std::string> labels;
  std::function<void()> method;  // empty: the method does not fit a parameterless callback
};

class DaddyCommands {
 public:
  // Declares a command; the built-in ones are declared by the registry itself.
  static void Declare(DaddyCommandDeclaration declaration);
  // Every declaration, built-in ones first.
  static const std::vector<DaddyCommandDeclaration>& Declarations();

  // Built-in commands.
  static void ShowLogWindow();
  static void HideMainWindow();

  // Helpers that answer a text for the caller; not on the grid.
  static std::string LoadScene(const std::string& sceneName);
  static std::string ShowPlayingSound(const std::string& para);
  static std::string CheckGameObjectExist(const std::string& path);
  static std::string WriteKeyStringValue(const std::string& vals);
  static std::string WriteKeyIntValue(const std::string& vals);
  static std::string WriteKeyFloatValue(const std::string& vals);
};

}  // namespace mossbay
