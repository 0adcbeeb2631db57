// SQLiteFileLocks: the engine's file locks, held so that nothing else in the process can take them
// away. A POSIX record lock goes for the whole process as soon as any descriptor of its file is
// closed anywhere in it (a file chooser asking a file's kind, a thread reading a header): the engine's
// locks then vanish while its change waits, and another program writes or checkpoints under it. So
// the engine's unix layer takes its locks, through its replaceable system calls, as open-file-
// description locks, all those of one file on one description: one of the engine's own, which it
// never closes while any of its connections holds a lock on the file. Only that description can
// release them, they conflict with other programs' locks as before, and the process's connections
// never block one another in the kernel (the engine tells them apart itself, as it did). Used by
// SQLiteDatabase and SQLiteOwnFiles.
#pragma once

#include <sys/types.h>

namespace SQLiteFileLocks {

// Installs the locks for the engine's unix files before its first open in the program; later calls
// do nothing. Files the engine opened before stay under the locks they were opened with. Answers
// whether the engine's locks are held so.
bool Install();

// Whether a lock that another program holds on the file open at `fd` (any part of it) would stop a
// write lock on all of it; taken as so when it cannot be told. The process's own locks never count.
bool LockedElsewhere(int fd);

// One of the engine's descriptors open on the file (the device and inode of it), as far as the
// engine has asked about it; -1 when none is known. Asks the system nothing: check it before use.
int DescriptorOf(dev_t device, ino_t inode);

}  // namespace SQLiteFileLocks
