// The one way the program replaces a file: everything is written to a temporary file beside the
// target, flushed to disk, and renamed over the target only when the whole write succeeded. A
// failed or abandoned write leaves the old file exactly as it was and removes the temporary file;
// a successful one also removes what killed writes of the same target left behind (hidden
// ".<name>.tmp-XXXXXX" files beside it that carry the program's mark, or where the file system
// keeps none the letters the file's number gives, and that no write still running holds locked;
// never any other file).
// The replacement is the file the user had, but for its bytes: it takes the old file's owner,
// group, mode and extended attributes (access list included); a symbolic link is kept, and the file
// it names is written (made, where it does not exist yet). A file the user may not write is
// refused, as writing into it would be. A file whose other names (hard links) or attributes a
// replacement would lose is written in place instead, its old bytes kept in a marked file beside it
// (".<name>.old-<the file's number on its disk>-XXXXXX") until the new ones are synced; a write
// stopped on the way (killed) leaves that copy, which no clean-up removes and InterruptedCopies
// finds under any of the file's names in the folder (never for a new file the disk gives the
// number of a file removed since).
// Used by the writing streams (TextOutputStream, BinaryStream) and by code that writes a whole
// file at once; nothing else may open a file for writing.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class AtomicWrite {
public:
  // Starts a replacement for the file at targetPath; with copyExisting the temporary file begins
  // as a copy of the target (for appending or editing). Raises IOException when the temporary file
  // cannot be made (missing folder, no permission, the target is a folder) or the target may not be
  // written.
  AtomicWrite(std::string targetPath, bool copyExisting);
  // Discards the temporary file unless Commit succeeded.
  ~AtomicWrite();
  AtomicWrite(const AtomicWrite&) = delete;
  AtomicWrite& operator=(const AtomicWrite&) = delete;

  // The open temporary file, read-write, positioned at its end.
  std::FILE* File() const { return mFile; }
  // Appends to the temporary file; raises IOException when the write fails.
  void Write(std::string_view bytes);
  // Flushes, syncs and renames into place; raises IOException (and discards) on any failure,
  // including an earlier write that failed.
  void Commit();
  void Discard();
  bool IsOpen() const { return mFile != nullptr; }
  const std::string& TargetPath() const { return mTarget; }

  // The whole copies of the file's old bytes that in-place writes of it left beside it when they
  // were stopped after they had begun to write over it (killed, or failed and unable to put the old
  // bytes back): while one lies there the file may hold part of a new text and part of its old one.
  // A copy is the file's by the name it bears, or by the file's number on its disk while one of the
  // names the file had when the copy was made still names it. Oldest first; empty for a file whose
  // writes all finished. Only the user removes them.
  static std::vector<std::string> InterruptedCopies(const std::string& path);

  // A temporary file a killed write left that stays, and why, as the user is told it.
  struct Leftover {
    std::string path;
    std::string reason;
  };
  // Removes the temporary files that writes of the file at path (under any of its names) left when
  // they were killed, as a successful Commit does: a file marked as that target's temporary file
  // (where the file system keeps no marks: named with the letters its own number gives) that no
  // process holds locked. Never another file, nor that of a write still running. Where locks may
  // not reach every computer that writes there (a network file system), one untouched for less
  // than an hour may be a write running elsewhere and stays. Answers those it found but left.
  static std::vector<Leftover> RemoveLeftovers(const std::string& path);
  // What the last successful Commit found of killed writes of the target and left (as
  // RemoveLeftovers answers it), for its caller to tell without looking again.
  const std::vector<Leftover>& LeftoversStaying() const { return mLeftovers; }

  // Replaces the file at path with bytes; raises IOException, leaving the old file, on failure.
  static void WriteAll(const std::string& path, std::string_view bytes);
  // The same, answering false instead of raising.
  static bool TryWriteAll(const std::string& path, std::string_view bytes) noexcept;

  // The steps that reach the disk: making the temporary file, each write and the final flush, the
  // sync, the rename, and each part of the bytes written over a file in place. A test build can
  // fail each of them (framework/AtomicWriteHook.h).
  enum class Step { Create, Write, Sync, Rename, Overwrite };

private:
  void ReleaseLock();
  // Writes the temporary file's bytes over the target's own; a failure half way puts the old bytes
  // back. Answers 0 or the errno.
  int WriteInPlace();

  std::string mTarget;
  std::string mTemp;
  std::FILE* mFile = nullptr;
  // A second descriptor of the temporary file holding its lock until it is renamed or removed; the
  // file is reached through it once its stream is closed.
  int mLockFd = -1;
  std::vector<Leftover> mLeftovers;
};
