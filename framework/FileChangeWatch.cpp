#include "framework/FileChangeWatch.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF;

// File systems that give news of every change to their files, wherever it was made: local ones.
bool TellsEveryChange(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case REISERFS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case 0x3153464a:  // JFS
    case 0x2fc12fc1:  // ZFS
    case 0x7366746e:  // NTFS (the kernel's driver)
      return true;
    default:
      return false;
  }
}

// One instance for the process, never closed: the system allows each user only a few.
int News() {
  static const int news = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return news;
}

struct Watched {
  int watches = 0;  // FileChangeWatch objects on the file
  int writing = 0;  // of them, those whose process is writing the file now
};

// The system's watches no object uses any more, the oldest first. Taking a watch off costs the
// system far more than keeping it (it waits for all readers of its marks), and a file closed is
// often opened again: a few stay, for the next watch of the same file, and the oldest go.
constexpr size_t kIdleWatches = 16;
std::vector<int>& Idle() {
  static auto* const idle = new std::vector<int>;
  return *idle;
}

std::unordered_map<int, Watched>& Files() {
  static auto* const files = new std::unordered_map<int, Watched>;
  return *files;
}

std::vector<FileChangeWatch*>& All() {
  static auto* const all = new std::vector<FileChangeWatch*>;
  return *all;
}

}  // namespace

FileChangeWatch::FileChangeWatch(int fd) {
  All().push_back(this);
  if (fd < 0 || News() < 0 || !TellsEveryChange(fd)) return;
  char path[40];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  const int watch = ::inotify_add_watch(News(), path, kChanges);
  if (watch < 0) return;
  // News of a file already watched (kept idle, or watched by another object) may wait to be read:
  // it is older than this watch.
  if (Files().count(watch)) TakeNews();
  mWatch = watch;
  std::erase(Idle(), mWatch);
  ++Files()[mWatch].watches;
  mChanged = false;
}

FileChangeWatch::~FileChangeWatch() {
  if (mWriting) Written();
  auto& all = All();
  all.erase(std::find(all.begin(), all.end(), this));
  if (mWatch < 0) return;
  auto file = Files().find(mWatch);
  if (file == Files().end() || --file->second.watches > 0) return;
  Idle().push_back(mWatch);
  if (Idle().size() <= kIdleWatches) return;
  const int oldest = Idle().front();
  Idle().erase(Idle().begin());
  Files().erase(oldest);
  ::inotify_rm_watch(News(), oldest);
}

void FileChangeWatch::TakeNews() {
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; News() >= 0 && (n = ::read(News(), buffer, sizeof buffer)) > 0;)
    for (const char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      p += sizeof(inotify_event) + event->len;
      // Lost news, or a watch the system ended (the file deleted, its file system gone): no proof.
      const bool lost = event->mask & (IN_Q_OVERFLOW | IN_IGNORED);
      const auto file = Files().find(event->wd);
      if (!lost && file != Files().end() && file->second.writing > 0) continue;
      if (event->mask & IN_IGNORED && file != Files().end() && file->second.watches == 0) {
        Files().erase(file);
        std::erase(Idle(), event->wd);
      }
      for (FileChangeWatch* watch : All())
        if (event->mask & IN_Q_OVERFLOW || watch->mWatch == event->wd) watch->mChanged = true;
    }
}

void FileChangeWatch::Writing() {
  if (mWatch < 0 || mWriting) return;
  TakeNews();
  mWriting = true;
  ++Files()[mWatch].writing;
}

void FileChangeWatch::Written() {
  if (mWatch < 0 || !mWriting) return;
  TakeNews();
  mWriting = false;
  --Files()[mWatch].writing;
}

bool FileChangeWatch::Unchanged() {
  TakeNews();
  return !mChanged;
}
