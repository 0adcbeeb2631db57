// The framework's BinaryStream: reads and writes the bytes of a file at a position. A stream that
// can write works on a temporary copy beside the file and puts it in place only at Close (see
// AtomicWrite): a failed write, or a stream dropped without Close, leaves the old file unchanged.
// Used by the code editor to save its text; read-only streams read the file itself.
#pragma once

#include <cstdio>  // before the EOF macro is withdrawn below, so it is never defined again

#include "framework/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// EOF is the stream's member here, as the program names it (see RecordSet.h).
#undef EOF

class AtomicWrite;
class FolderItem;

class BinaryStream : public Object {
public:
  // Opens an existing file, read-only or for reading and writing. Raises IOException when it
  // cannot be opened.
  static std::shared_ptr<BinaryStream> Open(const FolderItem& file, bool readWrite = false);
  // A new, empty file for reading and writing; without overwrite an existing file raises
  // IOException.
  static std::shared_ptr<BinaryStream> Create(const FolderItem& file, bool overwrite = true);
  ~BinaryStream() override;

  // Up to count bytes from the position.
  std::string Read(int64_t count);
  uint8_t ReadByte();  // 0 at the end
  // Raise IOException on a read-only or closed stream, or when the bytes cannot be written.
  void Write(std::string_view bytes);
  void WriteByte(uint8_t value);

  int64_t Position() const;
  void Position(int64_t value);
  int64_t Length() const;
  // Cuts or zero-extends the file; the position stays where it was.
  void Length(int64_t value);
  bool EOF() const { return Position() >= Length(); }
  // Puts a written file in place; raises IOException when that fails (the old file stays).
  void Close();

  BinaryStream(std::FILE* file, std::unique_ptr<AtomicWrite> write);

private:
  std::FILE* Stream() const;
  void Switch(bool toWrite) const;

  std::FILE* mFile = nullptr;             // read-only streams own it
  std::unique_ptr<AtomicWrite> mWrite;    // writing streams: the temporary file
  mutable int mLastOp = 0;                // 0 none, 1 read, 2 write (stdio needs a seek between)
};
