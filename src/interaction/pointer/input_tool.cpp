/*
 * Answers whether the pointer is over UI, and sets up the UI root with its canvas, camera and
 * scaler. CheckMouseOnUI joins a flag that callers can set with a query to the event system. SetUI
 * fills the shared UiState, which uiRoot and UICamera read, so it has to run before them.
 * AddButton and AddSprite build image objects and do not depend on that state.
 */
#include "src/interaction/pointer/input_tool.h"

#include "engine/assets/resources.h"
#include "engine/assets/sprite.h"
#include "engine/core/document.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ray_caster.h"
#include "src/scripting/utils/game_utils_types.h"

namespace mossbay {
namespace {

struct UiState {
  bool isOnUI = false;
  engine::Ref<engine::Canvas> root;
  engine::Ref<engine::Camera> camera;
};

UiState& S() {
  return engine::StaticReset::Hold([] { return UiState{}; });
}

}  // namespace

// Answers a reference, so callers can write the flag; while it is true CheckMouseOnUI reports UI
// wherever the pointer is.
bool& InputTool::isOnUI() {
  return S().isOnUI;
}

bool InputTool::CheckMouseOnUI() {
  return isOnUI() || CheckMouseOnTGUI();
}

bool InputTool::CheckMouseOnTGUI() {
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es) return false;
  // Without touches the left mouse pointer is asked about, otherwise the finger of the first
  // touch.
  const int id = engine::Input::TouchCount() == 0 ? engine::kMouseLeftPointer
                                                  : engine::Input::GetTouch(0).fingerId;
  if (!es->IsPointerOverUi(id)) return false;
  // Colliders found by the physics ray casters are scene objects, not UI.
  auto pointer = es->PointerData(id);
  return pointer && dynamic_cast<engine::GraphicRaycaster*>(
                        pointer->pointerCurrentRaycast.module.get()) != nullptr;
}

// Accepts null and then supplies a root itself. Parts the root already has are kept as they are;
// the camera and scaler settings below apply just to newly added ones.
void TGUITools::SetUI(engine::SceneObject* root) {
  if (!root) {
    engine::Log::Warning("警告！ UI Root没找到！！！ 将会自动创建");
    if (auto tmpl = engine::Resources::Load<engine::Template>(GameConfigPath::UIROOT))
      root = engine::Instantiate(*tmpl);
    // Without the built-in template a bare canvas stands in, so callers still get a root.
    if (!root) root = engine::SceneObject::CreateUi("UI Root");
  }
  auto* canvas = root->GetComponent<engine::Canvas>();
  if (!canvas) canvas = root->AddComponent<engine::Canvas>();
  S().root = canvas;
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  engine::Camera* cam = root->GetComponentInChildren<engine::Camera>(true);
  if (!cam) {
    auto* o = engine::SceneObject::Create("UI Camra");
    o->transform()->SetParent(root->transform(), false);
    o->transform()->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    o->transform()->SetLocalScale(engine::Vec3(1));
    o->transform()->SetLocalPosition({0, 0, -100});
    cam = o->AddComponent<engine::Camera>();
    const int uiLayer = engine::Layers::NameToLayer("UI");
    // The mask has one bit per layer: index 5 gives 32. A missing layer answers a negative index,
    // which cannot be shifted by, so the mask becomes 0 and the camera draws no layer.
    cam->cullingMask = uiLayer >= 0 ? (1 << uiLayer) : 0;
    cam->depth = static_cast<float>(GameConfigPath::UICAMERADEPTH());
    // Clearing depth alone leaves the picture of cameras drawn earlier visible behind the UI.
    cam->clearFlags = engine::ClearFlags::DepthOnly;
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->nearClip = 0.1f;
    cam->farClip = 500;
  }
  S().camera = cam;
  if (!root->GetComponent<engine::CanvasScaler>()) {
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler->scaleFactor = 1;
    scaler->referencePixelsPerUnit = 100;
    scaler->screenMatchMode = engine::ScreenMatchMode::MatchWidthOrHeight;
    // Halfway between 0 and 1, so width and height weigh equally in the scale.
    scaler->matchWidthOrHeight = 0.5f;
  }
  // The shared state keeps pointing at this root and its camera, so they have to outlive a scene
  // change.
  root->KeepAcrossLoads();
}

// Null until SetUI has run.
engine::Canvas* TGUITools::uiRoot() {
  return S().root.get();
}

engine::Camera* TGUITools::UICamera() {
  return S().camera.get();
}

engine::SceneObject* TGUITools::AddButton(engine::SceneObject* parent,
                                          const std::shared_ptr<engine::Sprite>& sprite,
                                          std::function<void()> onClick) {
  auto* o = engine::SceneObject::CreateUi(sprite ? sprite->name() : "Button");
  // Kept inactive while it is put together and switched on last, so the button goes live with its
  // sprite, size and listener in place.
  o->SetActive(false);
  if (parent) o->transform()->SetParent(parent->transform(), false);
  auto* image = o->AddComponent<engine::Image>();
  image->SetSprite(sprite);
  // Must follow SetSprite, because the native size is taken from the sprite.
  image->SetNativeSize();
  auto* button = o->AddComponent<engine::Button>();
  if (onClick) button->onClick.AddListener(std::move(onClick));
  o->SetActive(true);
  return o;
}

// Answers null without an object. Without a sprite the object keeps its name, but an image is
// still added.
engine::Image* TGUITools::AddSprite(engine::SceneObject* object,
                                    const std::shared_ptr<engine::Sprite>& sprite, int) {
  if (!object) return nullptr;
  auto* image = object->AddComponent<engine::Image>();
  if (sprite) object->SetName(sprite->name());
  image->SetSprite(sprite);
  image->SetNativeSize();
  return image;
}

}  // namespace mossbay
