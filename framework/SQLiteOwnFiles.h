// SQLiteOwnFiles: the thin file layer under SQLiteDatabase's connections. It passes every call to
// the VFS below and remembers which write-ahead log, shared memory and journal are the
// connection's own (their device and inode as opened). Once a database file no longer has its
// name, the files at the names beside it belong to the file that has it now: the engine then
// neither finds, opens nor deletes them for the connection, save its own journal as it left it
// (no other program took it for its own). Used by SQLiteDatabase only, on the main thread, as its
// connections are: nothing here takes a lock.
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
// Whether another process holds a lock on the file; taken as so when it cannot be told.
bool LockedElsewhere(const Identity& file);
// Reads up to `size` bytes from the start of the file at the path through the engine's own unix layer,
// as every read of a database file or of a file beside it is: a descriptor of a locked file opened and
// closed elsewhere would take the engine's locks with it where the system lets it. Answers how many
// bytes were read (fewer at the file's end), -1 when it could not be opened or read.
int ReadStart(const std::string& path, void* buffer, int size);
// Whether the write-ahead log at the path may hold a page: it is longer than its header and a
// frame's.
bool LogHoldsPages(const std::string& path);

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
// Whether the file the connection holds for the schema is no longer the one at its path: renamed or
// moved (it or a folder above it), replaced, or deleted.
bool Moved(sqlite3* handle, const char* schema);
// Whether another connection of this program holds the file itself, by whatever name.
bool HeldByAnotherConnection(const Files& files);
// Whether another connection of this program works with the very log or shared memory that this
// connection holds for the file (it opened the file by the same name).
bool LogHeldByAnotherConnection(const Files& files);
// Whether the file is provably as the connection last left it: the system's news of changes to it
// tells of none since the connection opened its log but the process's own writes (a file system that
// gives no such news proves nothing), its size and modification time are as after the connection's
// own last write (a write through a mapping gives no news), no other program holds a lock on it, and
// no log or journal lies beside the name it has now.
bool AsLeft(const Files& files);
// Whether the layer refused the connection a log since the last asking, as the name beside a moved
// file is another file's now; asking forgets it.
bool TakeLogRefused(sqlite3* handle);

}  // namespace SQLiteOwnFiles
