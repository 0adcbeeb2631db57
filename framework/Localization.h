// The lookup of a translated text by key: the application's installed translations answer for the
// user's current language; with none (or for another language) the English default answers.
// Used by windows whose texts are class constants (the update window).
#pragma once

#include <string>

// key names the text ("UpdaterWindow.kNewVersion"); language is an ISO code such as "de", "" for
// the user's current language.
std::string LocalizedString(const std::string& key, const std::string& english, const std::string& language = "");
