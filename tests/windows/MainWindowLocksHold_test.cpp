// The engine's locks on a file open in a database window hold whatever else the program does with
// the file or the files beside it: its kind asked, its folder shown in each of the program's file
// choosers, a thread opening and closing it while a change runs, a second window's checks as it
// opens the file. After each, in every journal mode, with a change waiting and without: another
// program (a process of its own) is refused a write while the change waits, the window's log stays
// while the window has the file, a commit the window reports is read by another program, the file
// is sound, and the process holds its lock on the file throughout.
#include "DetailsPageTesting.h"

#include "support/OtherProgram.h"
#include "support/ProcessLocks.h"
#include "support/Wait.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeDatabase>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace {

// 2,000 rows; a waiting change sets v of every third.
constexpr const char* kRows =
    "CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER, pad TEXT);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
    " INSERT INTO t SELECT i, 0, hex(randomblob(40)) FROM n;";
constexpr const char* kChange = "UPDATE t SET v = 1 WHERE id % 3 = 0 AND id <= 2000";

std::optional<ino_t> InodeAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_ino;
}

const char* const kBeside[] = {"", "-wal", "-shm", "-journal"};

class LocksHoldTest : public DetailsPageTest {
protected:
  // While it exists, every file chooser the program asks for is made as the program makes it and
  // shown on the folder until it has listed it (with each file's icon and kind), then cancelled; a
  // question about unsaved SQL is answered "Don't Save".
  class ChoosersShown {
  public:
    explicit ChoosersShown(std::string folder) : mFolder(std::move(folder)) {
      mResponder.Respond = [this](const DialogRequest& asked) {
        if (asked.kind != DialogRequest::Kind::OpenFile && asked.kind != DialogRequest::Kind::SaveFile)
          return DialogAnswer{asked.alternateCaption == "Don't Save" ? DialogAnswer::Button::Alternate
                                                                      : DialogAnswer::Button::Action,
                              nullptr};
        Show(asked);
        return DialogAnswer{DialogAnswer::Button::Cancel, nullptr};
      };
    }
    int Shown() const { return mShown; }

  private:
    void Show(const DialogRequest& asked) {
      std::unique_ptr<QFileDialog> chooser = Dialogs::MakeChooser(asked);
      auto* model = chooser->findChild<QFileSystemModel*>();
      ASSERT_TRUE(model);
      // The model takes in every file of the folder (its icon and kind among it) before it tells the
      // folder is loaded.
      bool loaded = false;
      const QString folder = QString::fromStdString(mFolder);
      QObject::connect(model, &QFileSystemModel::directoryLoaded, [&](const QString& path) {
        if (QDir(path) == QDir(folder)) loaded = true;
      });
      chooser->setDirectory(folder);
      chooser->show();
      EXPECT_TRUE(WaitUntil([&] { return loaded; })) << "the chooser did not list " << mFolder;
      UiEvents::Process(50);
      chooser->reject();
      ++mShown;
    }

    std::string mFolder;
    DialogResponder mResponder;
    int mShown = 0;
  };

  struct Way {
    const char* name;
    // What runs before the change (if anything), and once it waits (before the checks).
    std::function<void(const std::string& path)> before;
    std::function<void(const std::string& path)> after;
  };
};

}  // namespace

TEST_F(LocksHoldTest, TheEnginesLocksHoldWhateverElseOpensAndClosesTheFile) {
  // A thread that opens and closes the file and those beside it, over and over, from before the
  // change until after it.
  std::atomic<bool> looping{false};
  std::atomic<long> loops{0};
  std::thread loop;
  const auto stopLoop = [&](const std::string&) {
    WaitUntil([&] { return loops.load() >= 20; });
    looping = false;
    if (loop.joinable()) loop.join();
  };
  const auto chooser = [](const char* command) {
    return [command](const std::string& path) {
      ChoosersShown shown(std::filesystem::path(path).parent_path().string());
      EXPECT_TRUE(Command(command)) << command;
      UiEvents::Process();
      EXPECT_EQ(shown.Shown(), 1) << command;
    };
  };
  const Way ways[] = {
      {"the file's kind asked",
       nullptr, [](const std::string& path) { QMimeDatabase().mimeTypeForFile(QString::fromStdString(path)); }},
      {"the kinds of the files beside it asked", nullptr,
       [](const std::string& path) {
         for (const char* beside : kBeside)
           if (*beside) QMimeDatabase().mimeTypeForFile(QString::fromStdString(path + beside));
       }},
      {"the Open chooser shown on its folder", nullptr, chooser("FileOpen")},
      {"the Open SQL chooser shown on its folder", nullptr, chooser("FileOpenSQL")},
      {"the Save SQL chooser shown on its folder", nullptr, chooser("FileSave")},
      {"the schema export's chooser shown on its folder", nullptr, chooser("FileExportSchemaasSQL")},
      {"a thread opening and closing it while the change runs",
       [&](const std::string& path) {
         looping = true;
         loops = 0;
         loop = std::thread([&looping, &loops, path] {
           while (looping)
             for (const char* beside : kBeside) {
               const int fd = ::open((path + beside).c_str(), O_RDONLY | O_CLOEXEC);
               char start[100];
               if (fd >= 0 && ::read(fd, start, sizeof start) >= 0) ++loops;
               if (fd >= 0) ::close(fd);
             }
         });
       },
       stopLoop},
      {"a second window opened on it and closed", nullptr,
       [this](const std::string& path) {
         MainWindow& second = Open(path);
         CloseWindow(second);
       }},
  };
  for (const char* mode : {"DELETE", "TRUNCATE", "PERSIST", "WAL"})
    for (const bool waiting : {true, false})
      for (const Way& way : ways) {
        const std::string name =
            std::string(way.name) + ", " + mode + (waiting ? ", a change waiting" : ", no change waiting");
        SCOPED_TRACE(name);
        const bool wal = std::string(mode) == "WAL";
        MainWindow& w = OpenOwnFile(std::string("PRAGMA journal_mode = ") + mode + ";" + kRows, false);
        const std::string path = mPath;
        // A row committed by the window: in the log, for a file in write-ahead-log mode.
        RunInSqlPage(w, "INSERT INTO t (v) VALUES (-3)");
        EXPECT_TRUE(Command("SQLCommit"));
        EXPECT_FALSE(w.SqliteDB()->InTransaction());
        const std::optional<ino_t> log = InodeAt(path + "-wal");
        if (wal) {
          EXPECT_TRUE(log) << "no log";
        }

        if (way.before) way.before(path);
        if (waiting) {
          RunInSqlPage(w, kChange);
          EXPECT_FALSE(w.SqliteDB()->Error()) << w.SqliteDB()->ErrorMessage();
          EXPECT_TRUE(w.SqliteDB()->InTransaction());
        }
        way.after(path);
        const bool locked = waiting || wal;
        if (locked) {
          EXPECT_FALSE(ProcessLocks::On(path).empty()) << "no lock held after the way";
        }

        {
          OtherProgram other(path);
          if (!other.Open()) {
            // This case ends alone; the next still runs.
            ADD_FAILURE() << "another program could not open the file";
            CloseWindow(w);
            continue;
          }
          const std::string written = other.Run("INSERT INTO t (v) VALUES (-1)");
          if (waiting) {
            EXPECT_NE(written.find("database is locked"), std::string::npos) << "another program wrote: " << written;
          } else {
            EXPECT_EQ(written, "");
          }
          EXPECT_TRUE(other.Close());
        }
        if (locked) {
          EXPECT_FALSE(ProcessLocks::On(path).empty()) << "no lock held after another program's write";
        }
        if (wal) {
          EXPECT_EQ(InodeAt(path + "-wal"), log) << "the window's log is gone";
        }

        const int64_t commits = w.SqliteDB()->CommitCount();
        if (!waiting) RunInSqlPage(w, "INSERT INTO t (v) VALUES (-2)");
        EXPECT_TRUE(Command("SQLCommit"));
        EXPECT_FALSE(w.SqliteDB()->Error()) << w.SqliteDB()->ErrorMessage();
        EXPECT_EQ(w.SqliteDB()->CommitCount(), commits + 1);
        if (wal) {
          EXPECT_EQ(InodeAt(path + "-wal"), log) << "the window's log is gone";
        }

        // Read while the window still has the file: what it committed is in the file.
        EXPECT_EQ(OtherProgram::Once(path, "SELECT (SELECT count(*) FROM t WHERE v = 1), (SELECT count(*) FROM t WHERE "
                                           "v = -1), (SELECT count(*) FROM t WHERE v IN (-2, -3))"),
                  waiting ? "666|0|1" : "0|1|2");
        EXPECT_EQ(OtherProgram::Once(path, "PRAGMA integrity_check"), "ok");
        CloseWindow(w);
        EXPECT_EQ(OtherProgram::Once(path, "SELECT count(*) FROM t"), waiting ? "2001" : "2003");
      }
}
