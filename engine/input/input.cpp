/*
 * Gathers raw events from any thread and turns them into one stable input state per frame. Feeding
 * only appends to a locked queue; the frame hook then merges held-back, fed and scripted events
 * and passes them to the sampler, which the query methods read. Those queries therefore give the
 * same answers between two samples. Install has to be called before frames sample anything, and
 * again after a static reset, which removes the hook.
 */
#include "engine/input/input.h"

#include <mutex>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/input/input_sampler.h"
#include "engine/input/input_script.h"
#include "engine/input/screen.h"

namespace engine {

static_assert(Input::kMouseButtonCount == detail::InputSampler::kMouseButtonCount);

namespace {

struct InputState {
  std::mutex mutex;  // guards `fed` only; the rest is main-thread state
  std::vector<InputEvent> fed;
  std::vector<InputEvent> heldBack;  // events the previous frame could not show
  detail::InputSampler sampler;
  std::optional<InputScript> script;
  bool multiTouch = true;
  std::optional<FrameHookId> hook;
  void (*afterSample)() = nullptr;

  void Reset() {
    {
      // Other threads may be feeding during the reset, so the queue is cleared under its lock.
      std::lock_guard<std::mutex> lock(mutex);
      fed.clear();
    }
    heldBack.clear();
    sampler.Clear();
    script.reset();
    multiTouch = true;
    afterSample = nullptr;
    if (hook) FrameHooks::Remove(*hook);
    hook.reset();
  }
};

InputState& S() {
  static InputState* state = new InputState();  // fed from other threads until exit
  static const bool registered = [] {
    StaticReset::Register(state, [] { state->Reset(); });
    return true;
  }();
  (void)registered;
  return *state;
}

}  // namespace

void Input::Install() {
  InputState& s = S();
  if (s.hook) FrameHooks::Remove(*s.hook);
  s.hook = FrameHooks::Add(FramePhase::Input, &Input::Sample);
}

void Input::Feed(const InputEvent& event) {
  InputState& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.fed.push_back(event);
}

void Input::Sample() {
  InputState& s = S();
  // Held-back events go first because they are older than those fed since; a release must not be
  // overtaken by the next press.
  std::vector<InputEvent> events = std::move(s.heldBack);
  {
    // The lock covers only the copy, so feeding threads do not wait for the sampling itself.
    std::lock_guard<std::mutex> lock(s.mutex);
    events.insert(events.end(), s.fed.begin(), s.fed.end());
    s.fed.clear();
  }
  // Appended last, so within one frame scripted events follow the fed ones.
  if (s.script) s.script->TakeDue(Time::FrameCount(), Time::UnscaledNow(), &events);
  detail::InputSampler::Settings settings;
  settings.now = Time::UnscaledNow();
  settings.multiTouch = s.multiTouch;
  // At 160 dots per inch this is 20 pixels.
  settings.tapSlopPixels = Screen::Dpi() / 8;  // an eighth of an inch
  // If a press and release of one button arrive together, the press shows now and the release
  // comes back here for the next frame.
  s.heldBack = s.sampler.Sample(events, settings);
  // Called last, so the listener sees this frame's state.
  if (s.afterSample) s.afterSample();
}

const std::string& Input::InputString() {
  return S().sampler.text();
}

bool Input::MouseFromTouch() {
  return S().sampler.mouseFromTouch();
}

// A new listener replaces the old one, and null turns the call off.
void Input::SetAfterSample(void (*listener)()) {
  S().afterSample = listener;
}

int Input::TouchCount() {
  return static_cast<int>(S().sampler.touches().size());
}

Touch Input::GetTouch(int index) {
  const auto& touches = S().sampler.touches();
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  if (index < 0 || static_cast<std::size_t>(index) >= touches.size()) {
    Log::Error("Input.GetTouch: index " + std::to_string(index) + " is out of range (" +
               std::to_string(touches.size()) + " touches)");
    return Touch{};
  }
  return touches[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::Touches() {
  // Refers to the sampler's own list, which the next sample changes; copy a touch to keep it
  // longer.
  return S().sampler.touches();
}

bool Input::GetMouseButton(int button) {
  return S().sampler.Held(button);
}
bool Input::GetMouseButtonDown(int button) {
  return S().sampler.Down(button);
}
bool Input::GetMouseButtonUp(int button) {
  return S().sampler.Up(button);
}
Vec2 Input::MousePosition() {
  return S().sampler.mousePosition();
}
Vec2 Input::MouseScrollDelta() {
  return S().sampler.scrollDelta();
}

bool Input::MultiTouchEnabled() {
  return S().multiTouch;
}
void Input::SetMultiTouchEnabled(bool enabled) {
  // Takes effect at the next sample, which passes it on in the settings.
  S().multiTouch = enabled;
}

bool Input::LoadScript(std::string_view text, std::string* error) {
  // Parsed into a local first, so a failure leaves the running script untouched.
  std::optional<InputScript> script = InputScript::Parse(text, "input script", error);
  if (!script) return false;
  S().script = std::move(script);
  return true;
}

bool Input::LoadScriptFile(const std::filesystem::path& path, std::string* error) {
  std::optional<InputScript> script = InputScript::Load(path, error);
  if (!script) return false;
  S().script = std::move(script);
  return true;
}

std::size_t Input::PendingScriptEvents() {
  const InputState& s = S();
  // Zero means either no script or one whose events have all been taken.
  return s.script ? s.script->Remaining() : 0;
}

void Input::ClearScript() {
  S().script.reset();
}

void RegisterInputTypes() {
  // A field added to Touch needs its own entry here to be registered.
  Types::Register<Touch>("Touch")
      .Field("fingerId", &Touch::fingerId)
      .Field("phase", &Touch::phase)
      .Field("position", &Touch::position)
      .Field("deltaPosition", &Touch::deltaPosition)
      .Field("deltaTime", &Touch::deltaTime)
      .Field("tapCount", &Touch::tapCount);
}

}  // namespace engine
