// The slider and the layout components for scripts: Slider with its value listeners,
// GridLayoutGroup and ContentSizeFitter, and their enumerations as number tables.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/lua/lua_function.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/slider.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using engine::Vec2;

// Range checks a script's number before it becomes an E; `last` is the highest number allowed, not
// the count. For a slider's direction `last` is 3, so 3 is accepted and 4 throws "direction must
// be 0 to 3". The unnamed namespace keeps this template apart from the one of the same name in
// api_ui.cpp.
template <class E>
E Checked(int v, int last, const char* what) {
  if (v < 0 || v > last)
    throw engine::LuaArgError(std::string(what) + " must be 0 to " + std::to_string(last));
  return static_cast<E>(v);
}

// Registers Slider. Its values and options go through the slider's Set functions, while fillRect
// and handleRect are handles assigned directly and unwrapped with get().
void InstallSlider(engine::LuaEnv& env) {
  using engine::Slider;
  // value and normalizedValue are two ways to set the slider, one in its own units and one
  // normalized. SetValueWithoutNotify is for scripts that update the slider themselves and don't
  // want their own listener to answer.
  env.ExposeType<Slider>("Slider")
      .Property(
          "value", [](Slider* s) { return s->value(); }, [](Slider* s, float v) { s->SetValue(v); })
      .Property(
          "normalizedValue", [](Slider* s) { return s->normalizedValue(); },
          [](Slider* s, float v) { s->SetNormalizedValue(v); })
      .Property(
          "minValue", [](Slider* s) { return s->minValue(); },
          [](Slider* s, float v) { s->SetMinValue(v); })
      .Property(
          "maxValue", [](Slider* s) { return s->maxValue(); },
          [](Slider* s, float v) { s->SetMaxValue(v); })
      .Property(
          "wholeNumbers", [](Slider* s) { return s->wholeNumbers(); },
          [](Slider* s, bool v) { s->SetWholeNumbers(v); })
      .Property(
          "direction", [](Slider* s) { return static_cast<int>(s->direction()); },
          [](Slider* s, int v) {
            // The limit 3 is the number of TopToBottom, the last name in the SliderDirection table
            // below.
            s->SetDirection(Checked<engine::SliderDirection>(v, 3, "direction"));
          })
      .Property(
          "fillRect", [](Slider* s) { return s->fillRect.get(); },
          [](Slider* s, engine::UiTransform* t) { s->fillRect = t; })
      .Property(
          "handleRect", [](Slider* s) { return s->handleRect.get(); },
          [](Slider* s, engine::UiTransform* t) { s->handleRect = t; })
      .Method("SetValueWithoutNotify", [](Slider* s, float v) { s->SetValueWithoutNotify(v); })
      .Method(
          "AddValueListener",
          [](lua_State* L) -> int {
            Slider* s = Arg<Slider*>(L, 1);
            // The type is tested before a reference is taken, so nil or a number throws here and
            // no listener is added.
            if (!lua_isfunction(L, 2)) throw engine::LuaArgError("a function is expected");
            // The LuaRef keeps the function reachable after this call has cleared its stack. The
            // void(float) type means that the listener is given one number.
            engine::LuaCallback<void(float)> cb{
                engine::LuaFunction(engine::LuaRef::FromStack(L, 2))};
            // The callback is moved into the event, so `cb` must not be used after this line. The
            // id that comes back is what RemoveValueListener takes.
            return Push(L, s->onValueChanged.AddListener(std::move(cb)));
          },
          engine::LuaSig("(listener: function) -> integer"))
      .Method("RemoveValueListener",
              [](Slider* s, int id) { s->onValueChanged.RemoveListener(id); })
      .Method("RemoveAllValueListeners", [](Slider* s) { s->onValueChanged.RemoveAllListeners(); });
}

// Registers the grid and the size fitter. Their setters only store fields and do not call Rebuild
// or Apply, so a script can change several settings and then make one such call.
void InstallLayoutGroups(engine::LuaEnv& env) {
  using G = engine::GridLayoutGroup;
  // minSize() and preferredSize() each answer a pair, which is split here into a width and a
  // height with getters only. Reading both halves therefore asks the engine twice.
  env.ExposeType<G>("GridLayoutGroup")
      .Property(
          "cellSize", [](G* g) { return g->cellSize; }, [](G* g, Vec2 v) { g->cellSize = v; })
      .Property(
          "spacing", [](G* g) { return g->spacing; }, [](G* g, Vec2 v) { g->spacing = v; })
      .Property(
          "paddingLeft", [](G* g) { return g->paddingLeft; },
          [](G* g, int v) { g->paddingLeft = v; })
      .Property(
          "paddingRight", [](G* g) { return g->paddingRight; },
          [](G* g, int v) { g->paddingRight = v; })
      .Property(
          "paddingTop", [](G* g) { return g->paddingTop; }, [](G* g, int v) { g->paddingTop = v; })
      .Property(
          "paddingBottom", [](G* g) { return g->paddingBottom; },
          [](G* g, int v) { g->paddingBottom = v; })
      .Property(
          "startCorner", [](G* g) { return static_cast<int>(g->startCorner); },
          [](G* g, int v) { g->startCorner = Checked<engine::GridCorner>(v, 3, "startCorner"); })
      .Property(
          "startAxis", [](G* g) { return static_cast<int>(g->startAxis); },
          [](G* g, int v) { g->startAxis = Checked<engine::GridAxis>(v, 1, "startAxis"); })
      .Property(
          "childAlignment", [](G* g) { return static_cast<int>(g->childAlignment); },
          [](G* g, int v) {
            // The limit is 8 because TextAnchor has nine names, three rows of three. MiddleRight
            // is row 1, column 2, so its number is 1 * 3 + 2 = 5.
            g->childAlignment = Checked<engine::TextAnchor>(v, 8, "childAlignment");
          })
      .Property(
          "constraint", [](G* g) { return static_cast<int>(g->constraint); },
          [](G* g, int v) { g->constraint = Checked<engine::GridConstraint>(v, 2, "constraint"); })
      .Property(
          "constraintCount", [](G* g) { return g->constraintCount; },
          [](G* g, int v) { g->constraintCount = v; })
      .Property("minWidth", [](G* g) { return g->minSize().x; })
      .Property("minHeight", [](G* g) { return g->minSize().y; })
      .Property("preferredWidth", [](G* g) { return g->preferredSize().x; })
      .Property("preferredHeight", [](G* g) { return g->preferredSize().y; })
      .Method("Rebuild", [](G* g) { g->Rebuild(); });
  using F = engine::ContentSizeFitter;
  // Both axes use the same FitMode numbers but are set separately, so a width can stay
  // Unconstrained (0) while the height follows PreferredSize (2).
  env.ExposeType<F>("ContentSizeFitter")
      .Property(
          "horizontalFit", [](F* f) { return static_cast<int>(f->horizontalFit); },
          [](F* f, int v) { f->horizontalFit = Checked<engine::FitMode>(v, 2, "horizontalFit"); })
      .Property(
          "verticalFit", [](F* f) { return static_cast<int>(f->verticalFit); },
          [](F* f, int v) { f->verticalFit = Checked<engine::FitMode>(v, 2, "verticalFit"); })
      .Method("Apply", [](F* f) { f->Apply(); });
}

}  // namespace

// The entry point: it registers the types first and then the number tables that scripts use with
// their setters.
void InstallUiLayout(engine::LuaEnv& env) {
  InstallSlider(env);
  InstallLayoutGroups(env);
  // A name's position is its number, so FitMode.PreferredSize is 2. Reordering a list changes what
  // scripts send, and its length less one has to equal the limit passed to Checked. TextAnchor
  // serves both childAlignment here and Text's alignment in api_ui.cpp, so a change to it touches
  // both.
  for (auto [name, values] : std::vector<std::pair<const char*, std::vector<const char*>>>{
           {"SliderDirection", {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"}},
           {"GridCorner", {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"}},
           {"GridAxis", {"Horizontal", "Vertical"}},
           {"GridConstraint", {"Flexible", "FixedColumnCount", "FixedRowCount"}},
           {"FitMode", {"Unconstrained", "MinSize", "PreferredSize"}},
           {"TextAnchor",
            {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
             "LowerLeft", "LowerCenter", "LowerRight"}}}) {
    auto table = env.Expose(name);
    for (std::size_t i = 0; i < values.size(); ++i)
      table.Value(values[i], static_cast<std::int64_t>(i));
  }
}

}  // namespace mossbay::script_api
