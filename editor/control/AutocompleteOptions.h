// AutocompleteOptions: the completion record an owner hands the code editor in answer to
// AutocompleteOptionsForPrefix: the typed prefix, the path component being completed, the longest
// prefix the options share and the options themselves. A plain record; the editor and its
// suggestion window read it, nothing in it acts.
#pragma once

#include "framework/Object.h"

#include <string>
#include <vector>

class AutocompleteOptions : public Object {
public:
  std::string Prefix;
  std::string CurrentPathComponent;
  std::string LongestCommonPrefix;
  std::vector<std::string> Options;
};
