/*
 * Fills a settings record with each field's built-in default from kSettingsFields.
 */
#include "model/settings.h"

namespace rv {

void apply_default_settings(PrintSettings& s) {
  for (const SettingsField& f : kSettingsFields)
    f.set(s, f.default_value);
}

PrintSettings default_settings() {
  PrintSettings s;
  apply_default_settings(s);
  return s;
}

}  // namespace rv
