/*
 * Reads the AutoCommit preference, answering true when preferences are absent or lack the key.
 */
#include "prefs/AutoCommitPreference.h"

#include "prefs/Preferences.h"

bool AutoCommitPreference() {
  auto prefs = PreferencesModule::Preferences;
  if (!prefs) return true;
  try {
    return prefs->Get("AutoCommit").BooleanValue();
  } catch (const PreferencesModule::PreferenceNotFoundException&) {
    return true;
  }
}
