// What the bundle launches read from the setting asset, the device and the preference store.
// Without a setting record the asset's defaults apply. Private to the bundle managers.
#pragma once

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

}  // namespace mossbay::launch_settings
