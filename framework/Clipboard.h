// Clipboard: the system clipboard, plain text only. Used by the editor's cut, copy and paste and by
// the grids' copy; never reads or writes other formats.
#pragma once

#include <string>

class Clipboard {
public:
  static bool TextAvailable();
  static std::string Text();
  static void Text(const std::string& text);
};
