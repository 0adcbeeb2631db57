// Saving SQL over a file looks for what killed saves of it left beside it once, as the file is
// replaced, as the program's every replacement of a file does: the page tells what the save found,
// without looking again. Counted as the times the folder is opened, watched by the kernel (its
// closes watched too, so that it tells each opening apart rather than merging one with the next).
#include "SQLEditorFixture.h"

#include "framework/AtomicWrite.h"
#include "framework/DialogResponder.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace {

// How many times the folder was opened (listed or synced) while the work ran; -1 when it cannot
// be watched.
int FolderOpensDuring(const std::string& folder, const std::function<void()>& work) {
  const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watcher < 0) return -1;
  if (::inotify_add_watch(watcher, folder.c_str(), IN_OPEN | IN_CLOSE_NOWRITE | IN_ONLYDIR) < 0) {
    ::close(watcher);
    return -1;
  }
  work();
  int opens = 0;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(watcher, buffer, sizeof buffer)) > 0;)
    for (char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      if ((event->mask & IN_OPEN) && (event->mask & IN_ISDIR) && event->len == 0) ++opens;
      p += sizeof(inotify_event) + event->len;
    }
  ::close(watcher);
  return opens;
}

}  // namespace

TEST_F(SQLEditorTest, ASaveLooksBesideTheFileAsOftenAsTheProgramsOwnReplacementOfIt) {
  const std::string file = folder / "dump.sql";
  TempFolder::Write(file, "SELECT 1;\n");
  // What a save must look for: copies of interrupted saves before it writes, leftovers as it replaces.
  const int replaced = FolderOpensDuring(folder.Path(), [&] {
    AtomicWrite::InterruptedCopies(file);
    AtomicWrite::WriteAll(file, "SELECT 1;\n");
  });
  if (replaced < 0) GTEST_SKIP() << "the folder cannot be watched here";
  const int looked = FolderOpensDuring(folder.Path(), [&] { AtomicWrite::RemoveLeftovers(file); });
  ASSERT_GT(looked, 0) << "a look for leftovers opens no folder: this count cannot tell a second one";
  page->SQLCommand("SELECT 2;\n");
  DialogResponder responder;
  responder.ChooseFile(FolderItem::Create(file));
  const int saved = FolderOpensDuring(folder.Path(), [&] { page->ProcessCommand("SaveSQL"); });
  EXPECT_EQ(TempFolder::Read(file), "SELECT 2;\n");
  EXPECT_GT(replaced, 0);
  EXPECT_EQ(saved, replaced) << "the page looked at the folder beyond the save's own looks";
}
