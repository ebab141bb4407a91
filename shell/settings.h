// The settings file vordane.ini: tunable values read at every initialisation.
// The values themselves, with their built-in defaults, are plain data in
// base/settings_values.h; here they are read from the file.
#pragma once

#include <string>

#include "base/settings_values.h"

namespace settings {

// Puts every setting back to its built-in value (tests only).
inline void RestoreBuiltInSettings() { values = {}; }

// Where readSettings takes the file's contents from: the named file (as the
// engine always does), the given text as if it were the file, or nowhere, as
// if there were no file. For fuzzers and tests.
enum class SettingsSource { File, Text, Missing };
void UseSettingsSource(SettingsSource source, const std::string& text = std::string());

void readSettings(const char* fileName);
void applySetting(const char* key, const char* value);

}  // namespace settings
