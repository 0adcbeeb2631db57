// The program's preferences: one Prefs object, reached through PreferencesModule::Preferences,
// holding every value under a text key for the whole run. The start-up creates it, sets the
// defaults and loads "Orvane.plist" from the program's folder; the application's Close writes it
// back. Only Save touches the disk after Load, and a failed Save never loses the old file.
#pragma once

#include "framework/Exceptions.h"
#include "framework/Variant.h"

#include <memory>
#include <string>

class Dictionary;
class FolderItem;

namespace PreferencesModule {

class PreferenceNotFoundException : public RuntimeException {
public:
  explicit PreferenceNotFoundException(const std::string& key);
  std::string ClassName() const override { return "PreferenceNotFoundException"; }
};

class Prefs {
public:
  // Starts a new, empty store (the store is shared by every Prefs object).
  Prefs();
  virtual ~Prefs() = default;

  // The value under the key; raises PreferenceNotFoundException when there is none.
  virtual Variant Get(const std::string& key);
  // Fixes the file (name + ".plist" in the program's folder, made when missing) and reads it into
  // the store over the values already there; true when the file was read.
  virtual bool Load(const std::string& name);
  // The lookup operator: the read form calls Get, the assign form Set.
  virtual Variant Operator_Lookup(const std::string& key);
  virtual void Operator_Lookup(const std::string& key, const Variant& value);
  // Writes the whole store to the file fixed by Load. False, with the old file intact, when it
  // cannot be written or when Load has not run. Never raises.
  virtual bool Save();
  // Stores the value under the key, in memory only.
  virtual void Set(const std::string& key, const Variant& value);

private:
  // The executable's name up to its first "." (all of it when there is none).
  static std::string GetAppFolderName();

  static std::shared_ptr<Dictionary> mPreferences;
  static std::shared_ptr<FolderItem> mPreferencesFile;
};

// The one Prefs object of the run; nil until Initialize.
extern std::shared_ptr<Prefs> Preferences;

// Makes a new Prefs object the global Preferences, replacing any earlier one.
void Initialize();

// The text under the key, or fallback when there are no preferences, no such key, or no text
// there (an empty text counts as none).
std::string TextOr(const std::string& key, const std::string& fallback);

}  // namespace PreferencesModule
