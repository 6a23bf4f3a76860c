// The pointer-over-UI test every polling input component asks before it takes a press, and the
// holder of the UI root canvas and UI camera.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {
class Camera;
class Image;
class Sprite;
}  // namespace engine

namespace mossbay {

class InputTool {
 public:
  // Set by scripts to make every caller treat the pointer as over UI.
  static bool& isOnUI();
  static bool CheckMouseOnUI();
  // The event system's test for the mouse, or for touch 0's finger while a touch is down;
  // false without an event system.
  static bool CheckMouseOnTGUI();

 private:
  InputTool() = delete;
};

class TGUITools {
 public:
  // Takes the root's canvas (building the root from the built-in "UI/UI Root" when none is
  // given) as the UI root and its camera (made when it has none) as the UI camera.
  static void SetUI(engine::SceneObject* root);
  static engine::Canvas* uiRoot();
  static engine::Camera* UICamera();
  static engine::SceneObject* AddButton(engine::SceneObject* parent,
                                        const std::shared_ptr<engine::Sprite>& sprite,
                                        std::function<void()> onClick);
  static engine::Image* AddSprite(engine::SceneObject* object,
                                  const std::shared_ptr<engine::Sprite>& sprite, int depth);
  template <class T>
  static T* GetUIRootSrc() {
    engine::Canvas* root = uiRoot();
    return root ? root->sceneObject()->GetComponent<T>() : nullptr;
  }
  static void Broadcast(std::string_view, std::string_view) {}
  template <class T>
  static T* FindInParents(engine::SceneObject*) {
    return nullptr;
  }

 private:
  TGUITools() = delete;
};

}  // namespace mossbay
