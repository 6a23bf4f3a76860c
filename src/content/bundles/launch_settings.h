// What the bundle launches read from the setting asset, the device and the preference store.
// Without a setting record the asset's defaults apply. Private to the bundle managers.
#pragma once

#include "engine/core/routine.h"

#include <functional>
#include <string>
#include <string_view>

namespace mossbay::launch_settings {

bool IsNeedHotFix();
// Sets the loaded record's flag (run-time only); nothing happens without a record.
void SetNeedHotFix();
bool IsRealtimeHotFix();
bool IsClearCache();
bool IsSingleGameApp();

// The app's version name from the device side; "" when it gives none.
std::string AppVersionName();

// Preference store access. Every write is saved at once: the copy flags must survive a kill in
// the middle of a copy, or an interrupted copy would look finished on the next start.
int GetInt(std::string_view key, int defaultValue);
std::string GetString(std::string_view key);
void SetIntDurable(std::string_view key, int value);
void SetStringDurable(std::string_view key, std::string_view value);

// Copies of shipped content are not synced one by one. This writes back the installed root on
// a worker, then runs `record` (which marks the copy complete) on the main thread; the launch
// does not wait for it. A run that ends first leaves the copy unmarked, so it is redone.
engine::Routine RecordWhenSynced(std::function<void()> record);
// Records still waiting for their write-back.
int PendingRecords();

}  // namespace mossbay::launch_settings
