// The UI for scripts: UI transforms, canvases and their scaler, graphics (images, raw images,
// texts), alpha groups, the controls with their listeners, and the event system's pointer query.
// Listeners are Lua functions kept by the control; each answers an id to remove it by.
#include <string>
#include <vector>

#include "engine/lua/lua_function.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ray_caster.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_text.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using engine::Color;
using engine::LuaSig;
using engine::Vec2;
using S = std::string;

// Turns a script's integer into the enumeration E, accepting 0 to `last` inclusive. Each caller
// passes `last` by hand, so it has to equal the highest number of E and be raised when E gains a
// value. Checked<engine::RenderMode>(3, 2, "renderMode") throws "renderMode must be 0 to 2", while
// 2 is let through. The setters call it while working out the new value, so a refused number
// leaves the property as it was.
template <class E>
E Checked(int v, int last, const char* what) {
  // The lower bound needs its own test because `v` is signed: without it, -1 would pass as smaller
  // than `last`.
  if (v < 0 || v > last)
    throw engine::LuaArgError(std::string(what) + " must be 0 to " + std::to_string(last));
  // The cast itself checks nothing, so it has to come after the range test.
  return static_cast<E>(v);
}

// The Lua function at stack index `i`, as a typed callback.
template <class Sig>
engine::LuaCallback<Sig> FunctionArg(lua_State* L, int i) {
  // This accepts Lua and C functions alike. A missing argument, nil or a table with a __call
  // metamethod is refused here, when the listener is added, rather than later when the event
  // fires.
  if (!lua_isfunction(L, i)) throw engine::LuaArgError("a function is expected");
  // The stack slot lasts only for the current call, so the function is first held by a LuaRef,
  // then wrapped as a LuaFunction and given its C++ signature. `Sig` has to match the event it is
  // added to: void() for clicks, void(float) for the scrollbar, void(Vec2) for the scroll view.
  return engine::LuaCallback<Sig>(engine::LuaFunction(engine::LuaRef::FromStack(L, i)));
}

// Registers what places and scales the UI: UiTransform, Canvas, CanvasScaler and AlphaGroup, then
// the number tables for the three enumerations that their setters check. A property given one
// lambda has only a getter; a second lambda is its setter.
void InstallLayout(engine::LuaEnv& env) {
  // An object whose transform is a UI transform, at the root of the active scene.
  env.Expose("SceneObject").Function("CreateUi", [](S name) {
    // CreateUi is added with Function, so it takes the name as its first argument and no object
    // before it.
    return engine::SceneObject::CreateUi(name);
  });
  using engine::UiTransform;
  // Writes go through the transform's Set functions rather than to fields, so the engine sees each
  // change. `rect` has no setter here; a script changes the size through sizeDelta or
  // SetSizeWithCurrentAnchors, whose axis is handed on as a plain number.
  env.ExposeType<UiTransform>("UiTransform")
      .Property(
          "anchorMin", [](UiTransform* t) { return t->anchorMin(); },
          [](UiTransform* t, Vec2 v) { t->SetAnchorMin(v); })
      .Property(
          "anchorMax", [](UiTransform* t) { return t->anchorMax(); },
          [](UiTransform* t, Vec2 v) { t->SetAnchorMax(v); })
      .Property(
          "pivot", [](UiTransform* t) { return t->pivot(); },
          [](UiTransform* t, Vec2 v) { t->SetPivot(v); })
      .Property(
          "anchoredPosition", [](UiTransform* t) { return t->anchoredPosition(); },
          [](UiTransform* t, Vec2 v) { t->SetAnchoredPosition(v); })
      .Property(
          "sizeDelta", [](UiTransform* t) { return t->sizeDelta(); },
          [](UiTransform* t, Vec2 v) { t->SetSizeDelta(v); })
      .Property("rect", [](UiTransform* t) { return t->rect(); })
      .Method(
          "GetWorldCorners",
          [](lua_State* L) -> int {
            // GetWorldCorners writes into an array supplied by the caller, which a plain typed
            // lambda could not hand back to Lua. That is why this method works on the lua_State
            // directly and states its signature by hand.
            engine::Vec3 c[4];
            Arg<UiTransform*>(L, 1)->GetWorldCorners(c);
            // The range c to c + 4 is half open, so it copies c[0] to c[3] into a vector, which is
            // pushed as one array value rather than as four separate results.
            return Push(L, std::vector<engine::Vec3>(c, c + 4));
          },
          LuaSig("() -> Vec3[]"))
      .Method("SetSizeWithCurrentAnchors", [](UiTransform* t, int axis, float size) {
        t->SetSizeWithCurrentAnchors(axis, size);
      });

  using engine::Canvas;
  // renderMode travels as a number in both directions: a script that writes 2 gets WorldSpace, and
  // 3 throws before the field is touched. worldCamera is kept in a handle, so the getter unwraps
  // it with get(). scaleFactor can only be read here; the property of that name with a setter
  // belongs to CanvasScaler.
  env.ExposeType<Canvas>("Canvas")
      .Property(
          "renderMode", [](Canvas* c) { return static_cast<int>(c->renderMode); },
          [](Canvas* c, int v) { c->renderMode = Checked<engine::RenderMode>(v, 2, "renderMode"); })
      .Property(
          "worldCamera", [](Canvas* c) { return c->worldCamera.get(); },
          [](Canvas* c, engine::Camera* cam) { c->worldCamera = cam; })
      .Property(
          "planeDistance", [](Canvas* c) { return c->planeDistance; },
          [](Canvas* c, float v) { c->planeDistance = v; })
      .Property("scaleFactor", [](Canvas* c) { return c->scaleFactor(); })
      .Property("isRootCanvas", [](Canvas* c) { return c->isRootCanvas(); });
  using engine::CanvasScaler;
  // The two modes are range checked because they are cast to enumerations. The numbers and the
  // resolution are stored in the scaler's fields just as the script gives them.
  env.ExposeType<CanvasScaler>("CanvasScaler")
      .Property(
          "uiScaleMode", [](CanvasScaler* s) { return static_cast<int>(s->uiScaleMode); },
          [](CanvasScaler* s, int v) {
            // The limit is 1 because ScaleMode has two names in the table below, numbered 0 and 1.
            s->uiScaleMode = Checked<engine::ScaleMode>(v, 1, "uiScaleMode");
          })
      .Property(
          "scaleFactor", [](CanvasScaler* s) { return s->scaleFactor; },
          [](CanvasScaler* s, float v) { s->scaleFactor = v; })
      .Property(
          "referenceResolution", [](CanvasScaler* s) { return s->referenceResolution; },
          [](CanvasScaler* s, Vec2 v) { s->referenceResolution = v; })
      .Property(
          "screenMatchMode", [](CanvasScaler* s) { return static_cast<int>(s->screenMatchMode); },
          [](CanvasScaler* s, int v) {
            // The limit is 2, the number of Shrink, the last of the three names in the
            // ScreenMatchMode table below.
            s->screenMatchMode = Checked<engine::ScreenMatchMode>(v, 2, "screenMatchMode");
          })
      .Property(
          "matchWidthOrHeight", [](CanvasScaler* s) { return s->matchWidthOrHeight; },
          [](CanvasScaler* s, float v) { s->matchWidthOrHeight = v; });
  using engine::AlphaGroup;
  // alpha goes through SetAlpha, whereas the three flags are plain fields written in place. Keep
  // that difference when adding a property, since a direct write would bypass whatever the setter
  // does.
  env.ExposeType<AlphaGroup>("AlphaGroup")
      .Property(
          "alpha", [](AlphaGroup* g) { return g->alpha(); },
          [](AlphaGroup* g, float v) { g->SetAlpha(v); })
      .Property(
          "interactable", [](AlphaGroup* g) { return g->interactable; },
          [](AlphaGroup* g, bool v) { g->interactable = v; })
      .Property(
          "blocksRaycasts", [](AlphaGroup* g) { return g->blocksRaycasts; },
          [](AlphaGroup* g, bool v) { g->blocksRaycasts = v; })
      .Property(
          "ignoreParentGroups", [](AlphaGroup* g) { return g->ignoreParentGroups; },
          [](AlphaGroup* g, bool v) { g->ignoreParentGroups = v; });
  // Each name gets its position in its list as its number, so RenderMode.WorldSpace is 2. The
  // order therefore has to follow the engine's enumeration, because the setters cast that number
  // straight back. Inserting a name in the middle shifts the later ones, and adding one at the end
  // also means raising the limit passed to Checked. The temporary vector lives until the loop
  // ends.
  for (auto [name, values] : std::vector<std::pair<const char*, std::vector<const char*>>>{
           {"RenderMode", {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"}},
           {"ScaleMode", {"ConstantPixelSize", "ScaleWithScreenSize"}},
           {"ScreenMatchMode", {"MatchWidthOrHeight", "Expand", "Shrink"}}}) {
    // One table per enumeration, filled through the same handle by the inner loop.
    auto table = env.Expose(name);
    // Counting starts at 0, which matches the lower bound in Checked. The index is cast from
    // size_t to a signed 64-bit value before it is handed to the table.
    for (std::size_t i = 0; i < values.size(); ++i)
      table.Value(values[i], static_cast<std::int64_t>(i));
  }
}

// Registers the drawable types. Properties that hold a shared asset (material, sprite, texture,
// font) use lua_State functions and carry a written signature, whose question mark marks the value
// as optional. The other properties are typed lambdas.
void InstallGraphics(engine::LuaEnv& env) {
  using engine::Graphic;
  // color and alpha are two views of one value: alpha reads the `a` part of color(), so a new
  // color also changes what alpha answers. Writing alpha goes through SetAlpha, which spares a
  // script from reading the color, changing it and writing it back.
  env.ExposeType<Graphic>("Graphic")
      .Property(
          "color", [](Graphic* g) { return g->color(); },
          [](Graphic* g, Color c) { g->SetColor(c); })
      .Property(
          "alpha", [](Graphic* g) { return g->color().a; },
          [](Graphic* g, float a) { g->SetAlpha(a); })
      .Property(
          "raycastTarget", [](Graphic* g) { return g->raycastTarget(); },
          [](Graphic* g, bool v) { g->SetRaycastTarget(v); })
      .Property(
          "material", [](lua_State* L) -> int { return Push(L, Arg<Graphic*>(L, 1)->material()); },
          [](lua_State* L) -> int {
            // In a setter the object is at stack index 1 and the new value at 2. The value is
            // taken as a shared_ptr, so the material is held at least until the call is over.
            // Returning 0 tells Lua that there are no results.
            Arg<Graphic*>(L, 1)->SetMaterial(Arg<std::shared_ptr<engine::Material>>(L, 2));
            return 0;
          },
          LuaSig("Material?"))
      .Property("canvas", [](Graphic* g) { return g->canvas(); })
      .Method("SetNativeSize", [](Graphic* g) { g->SetNativeSize(); });
  using engine::Image;
  // type and fillMethod are cast to enumerations and so are range checked. fillOrigin is an
  // integer on the engine's side as well, so it is passed on without a cast.
  env.ExposeType<Image>("Image")
      .Property(
          "sprite", [](lua_State* L) -> int { return Push(L, Arg<Image*>(L, 1)->sprite()); },
          [](lua_State* L) -> int {
            // The image is read from index 1 before the sprite at index 2, so a wrong receiver is
            // met first.
            Arg<Image*>(L, 1)->SetSprite(Arg<std::shared_ptr<engine::Sprite>>(L, 2));
            return 0;
          },
          LuaSig("Sprite?"))
      .Property(
          "type", [](Image* i) { return static_cast<int>(i->type()); },
          [](Image* i, int v) { i->SetType(Checked<engine::ImageType>(v, 3, "type")); })
      .Property(
          "preserveAspect", [](Image* i) { return i->preserveAspect(); },
          [](Image* i, bool v) { i->SetPreserveAspect(v); })
      .Property(
          "fillCenter", [](Image* i) { return i->fillCenter(); },
          [](Image* i, bool v) { i->SetFillCenter(v); })
      .Property(
          "fillMethod", [](Image* i) { return static_cast<int>(i->fillMethod()); },
          [](Image* i, int v) {
            // FillMethod is numbered 0 to 2 here, so 3 throws "fillMethod must be 0 to 2" and
            // SetFillMethod is not called.
            i->SetFillMethod(Checked<engine::FillMethod>(v, 2, "fillMethod"));
          })
      .Property(
          "fillAmount", [](Image* i) { return i->fillAmount(); },
          [](Image* i, float v) { i->SetFillAmount(v); })
      .Property(
          "fillOrigin", [](Image* i) { return i->fillOrigin(); },
          [](Image* i, int v) { i->SetFillOrigin(v); })
      .Property(
          "fillClockwise", [](Image* i) { return i->fillClockwise(); },
          [](Image* i, bool v) { i->SetFillClockwise(v); });
  using engine::RawImage;
  // The texture is handled as a shared_ptr both ways, while uvRect is passed as a Rect by value
  // and set as a whole through SetUvRect.
  env.ExposeType<RawImage>("RawImage")
      .Property(
          "texture", [](lua_State* L) -> int { return Push(L, Arg<RawImage*>(L, 1)->texture()); },
          [](lua_State* L) -> int {
            Arg<RawImage*>(L, 1)->SetTexture(Arg<std::shared_ptr<engine::Texture>>(L, 2));
            return 0;
          },
          LuaSig("Texture?"))
      .Property(
          "uvRect", [](RawImage* r) { return r->uvRect(); },
          [](RawImage* r, engine::Rect v) { r->SetUvRect(v); });
  using engine::UiText;
  // UiText is called Text in Lua. SetBestFitSizes takes both limits at once, so the minSize and
  // maxSize setters each pass the other's current value along. With limits 10 and 40, writing
  // minSize = 12 calls SetBestFitSizes(12, 40). To move to 50 and 80, write maxSize first: that
  // passes 10, 80 and then 50, 80, whereas minSize first would pass 50, 40 on the way.
  env.ExposeType<UiText>("Text")
      .Property(
          "text", [](UiText* t) { return t->text(); },
          [](UiText* t, S v) { t->SetText(std::move(v)); })
      .Property(
          "font", [](lua_State* L) -> int { return Push(L, Arg<UiText*>(L, 1)->font()); },
          [](lua_State* L) -> int {
            Arg<UiText*>(L, 1)->SetFont(Arg<std::shared_ptr<engine::Font>>(L, 2));
            return 0;
          },
          LuaSig("Asset?"))
      .Property(
          "fontSize", [](UiText* t) { return t->fontSize(); },
          [](UiText* t, int v) { t->SetFontSize(v); })
      .Property(
          "alignment", [](UiText* t) { return static_cast<int>(t->alignment()); },
          [](UiText* t, int v) { t->SetAlignment(Checked<engine::TextAnchor>(v, 8, "alignment")); })
      .Property(
          "wrap", [](UiText* t) { return t->wrap(); }, [](UiText* t, bool v) { t->SetWrap(v); })
      .Property(
          "bestFit", [](UiText* t) { return t->bestFit(); },
          [](UiText* t, bool v) { t->SetBestFit(v); })
      .Property(
          "minSize", [](UiText* t) { return t->minSize(); },
          [](UiText* t, int v) { t->SetBestFitSizes(v, t->maxSize()); })
      .Property(
          "maxSize", [](UiText* t) { return t->maxSize(); },
          [](UiText* t, int v) { t->SetBestFitSizes(t->minSize(), v); })
      .Property(
          "lineSpacing", [](UiText* t) { return t->lineSpacing(); },
          [](UiText* t, float v) { t->SetLineSpacing(v); })
      .Property("preferredWidth", [](UiText* t) { return t->preferredSize().x; })
      .Property("preferredHeight", [](UiText* t) { return t->preferredSize().y; });
}

// Registers the controls. Adding a listener follows one pattern: read the control at index 1, wrap
// the function at index 2 with FunctionArg, and push the id from AddListener. A script has to keep
// that id if it wants to remove just that listener later.
void InstallControls(engine::LuaEnv& env) {
  using engine::Selectable;
  // The interactable property and IsInteractable ask the engine two different questions: the first
  // pairs with SetInteractable, and the second is a query without a setter.
  env.ExposeType<Selectable>("Selectable")
      .Property(
          "interactable", [](Selectable* s) { return s->interactable(); },
          [](Selectable* s, bool v) { s->SetInteractable(v); })
      .Method("IsInteractable", [](Selectable* s) { return s->IsInteractable(); });
  using engine::Button;
  env.ExposeType<Button>("Button")
      .Method(
          "AddClickListener",
          [](lua_State* L) -> int {
            Button* b = Arg<Button*>(L, 1);
            // The listener is typed void(), so it is called without arguments. Push's answer is
            // returned as the count of results that Lua expects.
            return Push(L, b->onClick.AddListener(FunctionArg<void()>(L, 2)));
          },
          LuaSig("(listener: function) -> integer"))
      .Method("RemoveClickListener", [](Button* b, int id) { b->onClick.RemoveListener(id); })
      .Method("RemoveAllClickListeners", [](Button* b) { b->onClick.RemoveAllListeners(); })
      .Method("Press", [](Button* b) { b->Press(); });
  using engine::Toggle;
  using engine::ToggleGroup;
  // Assigning isOn calls SetIsOn with its default second argument, while SetIsOnWithoutNotify
  // passes false for it. Use the latter to bring a toggle in line with script state without
  // setting off its notification.
  env.ExposeType<Toggle>("Toggle")
      .Property(
          "isOn", [](Toggle* t) { return t->isOn(); }, [](Toggle* t, bool v) { t->SetIsOn(v); })
      .Property(
          "group", [](Toggle* t) { return t->group(); },
          [](Toggle* t, ToggleGroup* g) { t->SetGroup(g); })
      .Method("SetIsOnWithoutNotify", [](Toggle* t, bool v) { t->SetIsOn(v, false); });
  env.ExposeType<ToggleGroup>("ToggleGroup")
      .Property(
          "allowSwitchOff", [](ToggleGroup* g) { return g->allowSwitchOff; },
          [](ToggleGroup* g, bool v) { g->allowSwitchOff = v; })
      .Method("AnyTogglesOn", [](ToggleGroup* g) { return g->AnyTogglesOn(); })
      .Method("SetAllTogglesOff", [](ToggleGroup* g) { g->SetAllTogglesOff(); });
  using engine::Scrollbar;
  env.ExposeType<Scrollbar>("Scrollbar")
      .Property(
          "value", [](Scrollbar* s) { return s->value(); },
          [](Scrollbar* s, float v) { s->SetValue(v); })
      .Property(
          "size", [](Scrollbar* s) { return s->size(); },
          [](Scrollbar* s, float v) { s->SetSize(v); })
      .Method(
          "AddValueListener",
          [](lua_State* L) -> int {
            Scrollbar* s = Arg<Scrollbar*>(L, 1);
            // The void(float) signature gives the listener one number. FunctionArg runs before
            // AddListener, so a bad argument throws without anything being added.
            return Push(L, s->onValueChanged.AddListener(FunctionArg<void(float)>(L, 2)));
          },
          LuaSig("(listener: function) -> integer"))
      .Method("RemoveValueListener",
              [](Scrollbar* s, int id) { s->onValueChanged.RemoveListener(id); })
      .Method("RemoveAllValueListeners",
              [](Scrollbar* s) { s->onValueChanged.RemoveAllListeners(); });
  using engine::ScrollView;
  // Settings such as horizontal, elasticity and inertia are plain fields, but normalizedPosition
  // and velocity go through functions both ways. content is held in a handle that get() unwraps.
  env.ExposeType<ScrollView>("ScrollView")
      .Property(
          "content", [](ScrollView* s) { return s->content.get(); },
          [](ScrollView* s, engine::UiTransform* t) { s->content = t; })
      .Property(
          "horizontal", [](ScrollView* s) { return s->horizontal; },
          [](ScrollView* s, bool v) { s->horizontal = v; })
      .Property(
          "vertical", [](ScrollView* s) { return s->vertical; },
          [](ScrollView* s, bool v) { s->vertical = v; })
      .Property(
          "movementType", [](ScrollView* s) { return static_cast<int>(s->movementType); },
          [](ScrollView* s, int v) {
            // MovementType is accepted from 0 to 2. The check runs before the assignment, so a
            // refused number keeps the old movement type.
            s->movementType = Checked<engine::MovementType>(v, 2, "movementType");
          })
      .Property(
          "elasticity", [](ScrollView* s) { return s->elasticity; },
          [](ScrollView* s, float v) { s->elasticity = v; })
      .Property(
          "inertia", [](ScrollView* s) { return s->inertia; },
          [](ScrollView* s, bool v) { s->inertia = v; })
      .Property(
          "decelerationRate", [](ScrollView* s) { return s->decelerationRate; },
          [](ScrollView* s, float v) { s->decelerationRate = v; })
      .Property(
          "normalizedPosition", [](ScrollView* s) { return s->normalizedPosition(); },
          [](ScrollView* s, Vec2 v) { s->SetNormalizedPosition(v); })
      .Property(
          "velocity", [](ScrollView* s) { return s->velocity(); },
          [](ScrollView* s, Vec2 v) { s->SetVelocity(v); })
      .Method("StopMovement", [](ScrollView* s) { s->StopMovement(); })
      .Method(
          "AddValueListener",
          [](lua_State* L) -> int {
            ScrollView* s = Arg<ScrollView*>(L, 1);
            // Unlike the scrollbar's listener, this one receives a Vec2, covering both axes in one
            // call.
            return Push(L, s->onValueChanged.AddListener(FunctionArg<void(Vec2)>(L, 2)));
          },
          LuaSig("(listener: function) -> integer"))
      .Method("RemoveValueListener",
              [](ScrollView* s, int id) { s->onValueChanged.RemoveListener(id); })
      .Method("RemoveAllValueListeners",
              [](ScrollView* s) { s->onValueChanged.RemoveAllListeners(); });
  using engine::InputField;
  // The text setter owns its string parameter and moves it into SetText, which saves a copy.
  // isFocused has only a getter; a script changes focus through the two methods.
  env.ExposeType<InputField>("InputField")
      .Property(
          "text", [](InputField* f) { return f->text(); },
          [](InputField* f, S v) { f->SetText(std::move(v)); })
      .Property(
          "characterLimit", [](InputField* f) { return f->characterLimit; },
          [](InputField* f, int v) { f->characterLimit = v; })
      .Property("isFocused", [](InputField* f) { return f->isFocused(); })
      .Method("ActivateInputField", [](InputField* f) { f->ActivateInputField(); })
      .Method("DeactivateInputField", [](InputField* f) { f->DeactivateInputField(); });
}

void InstallEvents(engine::LuaEnv& env) {
  using engine::EventSystem;
  // The handle is kept in a variable so that Current, which belongs to the type and takes no
  // object, can be added before the chain of members that do.
  auto es = env.ExposeType<EventSystem>("EventSystem");
  // The engine is asked on each call, so a script that calls Current again follows a change of
  // event system.
  es.Function("Current", [] { return EventSystem::current(); });
  es.Property(
        "pixelDragThreshold", [](EventSystem* e) { return e->pixelDragThreshold; },
        [](EventSystem* e, int v) { e->pixelDragThreshold = v; })
      .Property("selected", [](EventSystem* e) { return e->selected(); })
      .Method("SetSelected", [](EventSystem* e, engine::SceneObject* o) { e->SetSelected(o); })
      // The mouse's pointer (-1) when no id is given.
      .Method(
          "IsPointerOverUi",
          [](lua_State* L) -> int {
            // Working on the lua_State lets the second argument be left out, which Opt handles by
            // supplying the default. An id that is given, such as 0, is passed on unchanged.
            return Push(L, Arg<EventSystem*>(L, 1)->IsPointerOverUi(
                               Opt<int>(L, 2, engine::kMouseLeftPointer)));
          },
          LuaSig("(pointerId?: integer) -> boolean"));
  using engine::GraphicRaycaster;
  env.ExposeType<GraphicRaycaster>("GraphicRaycaster")
      .Property(
          "ignoreReversedGraphics", [](GraphicRaycaster* r) { return r->ignoreReversedGraphics; },
          [](GraphicRaycaster* r, bool v) { r->ignoreReversedGraphics = v; });
}

}  // namespace

// The entry point for the types above. Slider, the layout components and the TextAnchor table used
// with Text's alignment are registered by InstallUiLayout, so an environment needs both calls to
// have them all.
void InstallUi(engine::LuaEnv& env) {
  InstallLayout(env);
  InstallGraphics(env);
  InstallControls(env);
  InstallEvents(env);
}

}  // namespace mossbay::script_api
