/*
 * Implements the Prefs store as one static Dictionary shared by every Prefs object, with
 * Preferences holding the current Prefs. Get raises PreferenceNotFoundException for a missing key,
 * which TextOr and other callers catch; Set changes memory only. Load records a ".plist" file in
 * the program's folder under ApplicationData and merges that file into the store. Save writes the
 * whole store back through XMLDictionary in plist form.
 */
#include "prefs/Preferences.h"

#include "framework/Application.h"
#include "framework/Dictionary.h"
#include "framework/FolderItem.h"
#include "framework/Ref.h"
#include "framework/SpecialFolder.h"
#include "prefs/XMLDictionary.h"

namespace PreferencesModule {

std::shared_ptr<Prefs> Preferences;
std::shared_ptr<Dictionary> Prefs::mPreferences;
std::shared_ptr<FolderItem> Prefs::mPreferencesFile;

PreferenceNotFoundException::PreferenceNotFoundException(const std::string& key)
    : RuntimeException("Preference value '" + key + "' does not exist.") {}

void Initialize() { Preferences = std::make_shared<Prefs>(); }

std::string TextOr(const std::string& key, const std::string& fallback) {
  try {
    if (Preferences) {
      Variant value = Preferences->Get(key);
      // A value that is not text, or is empty text, falls through to the fallback, the same as a
      // missing key.
      if (value.IsText() && !value.StringValue().empty()) return value.StringValue();
    }
  } catch (const PreferenceNotFoundException&) {
  }
  return fallback;
}

// Each construction replaces the shared store, so a second Initialize drops every value set or
// loaded before.
Prefs::Prefs() { mPreferences = Dictionary::Create(); }

Variant Prefs::Get(const std::string& key) {
  if (!mPreferences->HasKey(key)) throw PreferenceNotFoundException(key);
  return mPreferences->Value(key);
}

void Prefs::Set(const std::string& key, const Variant& value) { mPreferences->Value(key, value); }

Variant Prefs::Operator_Lookup(const std::string& key) { return Get(key); }

void Prefs::Operator_Lookup(const std::string& key, const Variant& value) { Set(key, value); }

std::string Prefs::GetAppFolderName() { return ProgramFolderName(); }

bool Prefs::Load(const std::string& name) {
  Ref<FolderItem> folder = Ref<FolderItem>(SpecialFolder::ApplicationData())->Child(GetAppFolderName());
  if (!folder->Exists()) folder->CreateAsFolder();
  // Kept for Save even when the file cannot be read.
  mPreferencesFile = folder->Child(name + ".plist");
  return XMLDictionary::LoadXML(mPreferences, mPreferencesFile);
}

bool Prefs::Save() {
  // Until Load has run there is no file to write to.
  if (!mPreferencesFile) return false;
  try {
    return XMLDictionary::SaveXML(mPreferences, mPreferencesFile, true);
  } catch (const RuntimeException&) {
    return false;
  }
}

}  // namespace PreferencesModule
