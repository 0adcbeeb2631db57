// FileChangeWatch: whether anything but this process changed a file since the watch began, on the
// system's own news of changes to files (inotify). A file's size and modification time can be set
// back by whoever changed it; that news cannot be withheld, where the file system gives it: a file
// on a network or user-space file system, changed from elsewhere, gives none, and has no proof.
// The process's own writes are told by Writing and Written around them, made under a lock that
// keeps other programs out meanwhile. Used by SQLiteOwnFiles, on the main thread.
#pragma once

class FileChangeWatch {
public:
  // Watches the file open at `fd` from now on.
  explicit FileChangeWatch(int fd);
  ~FileChangeWatch();
  FileChangeWatch(const FileChangeWatch&) = delete;
  FileChangeWatch& operator=(const FileChangeWatch&) = delete;

  // The process begins to write the file, and is done (before it lets go of the lock it wrote
  // under): changes in between are its own, on this watch and on every other watch of the file.
  void Writing();
  void Written();
  // Whether the file is proven unchanged but by this process since the watch began: its writes, its
  // truncation, its times, owner, mode or links. False for good once anything else changed it, and
  // where there is no proof.
  bool Unchanged();

private:
  // Reads the news so far: a change to a file that the process is not writing voids its watches.
  static void TakeNews();

  int mWatch = -1;  // the system's watch of the file; watches of one file share it
  bool mChanged = true;
  bool mWriting = false;
};
