// SQLiteOwnFiles: the thin file layer under SQLiteDatabase's connections. It passes every call to
// the VFS below and remembers which write-ahead log, shared memory and journal are the
// connection's own (their device and inode as opened). Once a database file no longer has its
// name, the files at the names beside it belong to the file that has it now: the engine then
// neither finds, opens nor deletes them for the connection, save its own journal as it left it
// (no other program took it for its own). Used by SQLiteDatabase only; main thread.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_vfs;

namespace SQLiteOwnFiles {

// A file as the disk knows it, whatever its name.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const Identity&) const = default;
};
// The file at the path now, if any (symbolic links not followed).
std::optional<Identity> At(const std::string& path);
// A descriptor this process holds open on the file (the engine's own); -1 when there is none.
// Only to look at: a descriptor of a locked file closed here would drop the engine's locks on it.
int DescriptorOf(const Identity& file);
// Where the open file is now: nullopt when it has no name left (deleted, or replaced by a rename
// over it) or is not open here; "" when it has one that cannot be told (the name it was opened by
// went, another stays).
std::optional<std::string> NameNow(const Identity& file);

// What one database file of a connection (its main file or an attached one) holds open.
struct Files {
  std::string path;  // the name it was opened by
  Identity file;
  std::optional<Identity> log;     // "<path>-wal", while open
  std::optional<Identity> shared;  // "<path>-shm", while mapped
};

// The layer's name over the VFS that is SQLite's default now, made on first use; pass it to
// sqlite3_open_v2. Files attached later go through the same layer.
const char* LayerName();
// The files of the schema's database file, when the connection opened it through the layer.
const Files* Of(sqlite3* handle, const char* schema);

}  // namespace SQLiteOwnFiles
