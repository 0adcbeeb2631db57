// The framework's TextInputStream: reads a text file (UTF-8, bytes passed through unchanged) as a
// whole or line by line. Used for resource texts, .sql files and property lists. It only reads;
// writing goes through TextOutputStream.
#pragma once

#include <cstdio>  // before the EOF macro is withdrawn below, so it is never defined again

#include "framework/Object.h"

#include <memory>
#include <string>

// EOF is the stream's member here, as the program names it (see RecordSet.h).
#undef EOF

class FolderItem;

class TextInputStream : public Object {
public:
  // Raises IOException when the file cannot be read (missing, a folder, no permission).
  static std::shared_ptr<TextInputStream> Open(const FolderItem& file);

  // The rest of the text.
  std::string ReadAll();
  // The next line without its line end; LF, CR and CR LF all end a line. "" at the end.
  std::string ReadLine();
  // The next count characters (code points).
  std::string Read(int count);
  bool EOF() const { return mPosition >= mText.size(); }
  void Close() { mText.clear(), mPosition = 0; }

  // Framework only: a stream over text already in memory.
  explicit TextInputStream(std::string text) : mText(std::move(text)) {}

private:
  std::string mText;
  size_t mPosition = 0;
};
