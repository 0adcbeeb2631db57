// The framework's TextOutputStream: writes a text file. Every stream writes to a temporary file
// beside the target and replaces the target only at Close (see AtomicWrite), so a failed write, or
// a stream dropped without Close (an exception on the way), leaves the old file as it was. Text is
// written in the stream's Encoding, its line ends too.
// Used for .sql files, exports, logs and every other text file the program writes.
#pragma once

#include "framework/AtomicWrite.h"
#include "framework/Object.h"
#include "framework/Strings.h"
#include "framework/TextEncoding.h"

#include <memory>
#include <string>
#include <string_view>

class FolderItem;

class TextOutputStream : public Object {
public:
  // A stream that replaces the file when closed. Raises IOException when the file cannot be
  // written (missing folder, no permission, the item is a folder).
  static std::shared_ptr<TextOutputStream> Create(const FolderItem& file);
  // The same, but the new text is added after the file's present text (none for a missing file).
  static std::shared_ptr<TextOutputStream> Append(const FolderItem& file);
  ~TextOutputStream() override;

  // Raise IOException when the bytes cannot be written or the stream is closed.
  void Write(std::string_view text);
  void WriteLine(std::string_view text);  // text, then Delimiter
  // Puts the file in place. Raises IOException when that fails; the old file is then unchanged.
  // A second Close does nothing.
  void Close();
  // Once closed: what killed writes of the file left beside it that stays (AtomicWrite).
  const std::vector<AtomicWrite::Leftover>& LeftoversStaying() const { return mLeftovers; }

  // The line end WriteLine writes.
  std::string Delimiter = EndOfLine;
  // The encoding every text written is converted to (see TextConversion); UTF-16 with its mark
  // writes the mark once, at the start of the file.
  TextEncoding Encoding = Encodings::UTF8;

  explicit TextOutputStream(std::unique_ptr<AtomicWrite> write);

private:
  std::unique_ptr<AtomicWrite> mWrite;
  std::vector<AtomicWrite::Leftover> mLeftovers;
};
