/*
 * Holds the list of commands the overlay offers, plus helpers that take and answer text. The list
 * starts with the built-in entries, Declare appends to it, and the overlay copies it when it is
 * created. The key writers split "key,value" and check any number before they touch the store, so
 * malformed input changes nothing; on success they answer with the old and the new value.
 */
#include "src/debug/daddy_command.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/storage/preference_store.h"
#include "src/debug/daddy.h"

namespace mossbay {
namespace {

std::vector<DaddyCommandDeclaration> BuiltIn() {
  return {
      {"DaddyCommands", "ShowLogWindow", {"Show log window"}, &DaddyCommands::ShowLogWindow},
      {"DaddyCommands", "HideMainWindow", {"Hide This"}, &DaddyCommands::HideMainWindow},
  };
}

std::vector<DaddyCommandDeclaration>& List() {
  return engine::StaticReset::Hold([] { return BuiltIn(); });
}

std::string Failure(const std::string& what, const std::string& message) {
  return what + ":\n<color=red>" + message + "</color>";
}

struct KeyValue {
  std::string key, value;
};

// The first two comma-separated parts; false when there are fewer.
bool SplitKeyValue(const std::string& vals, KeyValue* out) {
  const std::size_t comma = vals.find(',');
  if (comma == std::string::npos) return false;
  // A second comma ends the value and the rest is dropped: "a,b,c" gives a and b, and "a," gives
  // an empty value. Spaces are kept, so "a, 5" has the value " 5", which ParseNumber refuses.
  const std::size_t next = vals.find(',', comma + 1);
  out->key = vals.substr(0, comma);
  out->value = vals.substr(comma + 1, next == std::string::npos ? next : next - comma - 1);
  return true;
}

// Succeeds when the whole text is one number in range: "12x", an empty text and, for a 32-bit int,
// 3000000000 all fail. from_chars accepts "inf" and "nan" for floats, hence the finite test. On
// failure *out may already have changed, as with "12x", which stores 12.
template <class T>
bool ParseNumber(const std::string& text, T* out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(*out)) return false;
  }
  return ec == std::errc() && end == text.data() + text.size();
}

std::string Changed(const std::string& key, const std::string& before, const std::string& after) {
  return ">> " + key + " : " + before + " --> " + after;
}

// Gives the shortest text that reads back as the same float, so 0.1f shows as 0.1.
std::string FloatText(float v) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

}  // namespace

void DaddyCommands::Declare(DaddyCommandDeclaration declaration) {
  List().push_back(std::move(declaration));
}

const std::vector<DaddyCommandDeclaration>& DaddyCommands::Declarations() {
  return List();
}

// Chooses the view but leaves isOpen alone: the log window appears once the overlay itself is
// open.
void DaddyCommands::ShowLogWindow() {
  if (Daddy* d = Daddy::Instance()) d->isLogWindowOpen = true;
}

// Leaves isLogWindowOpen alone, so the overlay reopens on the view it had.
void DaddyCommands::HideMainWindow() {
  if (Daddy* d = Daddy::Instance()) d->isOpen = false;
}

std::string DaddyCommands::LoadScene(const std::string& sceneName) {
  if (!engine::Scenes::Load(sceneName)) return Failure("LoadScene", "no scene " + sceneName);
  return ">>> DONE <<<\n";
}

std::string DaddyCommands::ShowPlayingSound(const std::string&) {
  std::string text = ">> Audios:\n";
  for (engine::AudioSource* source : engine::FindAllOfType<engine::AudioSource>()) {
    // The name comes from the clip, so a source without one is left out.
    if (!source->clip()) continue;
    text += "    [ " + source->clip()->name() + " ] is " + (source->isPlaying() ? "" : " NOT ") +
            " playing\n";
  }
  return text;
}

std::string DaddyCommands::CheckGameObjectExist(const std::string&) {
  return ">>> DONE <<<\n";
}

std::string DaddyCommands::WriteKeyStringValue(const std::string& vals) {
  KeyValue kv;
  if (!SplitKeyValue(vals, &kv)) return Failure("WriteKeyStringValue", "needs key,value");
  auto& store = engine::PreferenceStore::Instance();
  // Must be read before the write, or the answer would show the new value twice.
  const std::string before = store.GetString(kv.key);
  store.SetString(kv.key, kv.value);
  store.Save();
  return Changed(kv.key, before, kv.value);
}

std::string DaddyCommands::WriteKeyIntValue(const std::string& vals) {
  KeyValue kv;
  int value = 0;
  if (!SplitKeyValue(vals, &kv)) return Failure("WriteKeyIntValue", "needs key,value");
  if (!ParseNumber(kv.value, &value)) return Failure("WriteKeyIntValue", "not a whole number");
  auto& store = engine::PreferenceStore::Instance();
  // A key not yet stored counts as 0: writing 5 to it answers ">> key : 0 --> 5".
  const int before = store.GetInt(kv.key, 0);
  store.SetInt(kv.key, value);
  store.Save();
  return Changed(kv.key, std::to_string(before), std::to_string(value));
}

std::string DaddyCommands::WriteKeyFloatValue(const std::string& vals) {
  KeyValue kv;
  float value = 0;
  if (!SplitKeyValue(vals, &kv)) return Failure("WriteKeyFloatValue", "needs key,value");
  if (!ParseNumber(kv.value, &value)) return Failure("WriteKeyFloatValue", "not a number");
  auto& store = engine::PreferenceStore::Instance();
  const float before = store.GetFloat(kv.key, 0);
  store.SetFloat(kv.key, value);
  store.Save();
  return Changed(kv.key, FloatText(before), FloatText(value));
}

}  // namespace mossbay
