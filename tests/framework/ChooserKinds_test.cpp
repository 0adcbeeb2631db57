// The file choosers list a folder with each file's icon and kind taken from its name: no file in the
// folder is opened, so a database open in a window, its log and its index are touched by nothing but
// the engine. Every kind of chooser the program asks for, watched by the system's own news of opens.
#include "framework/Dialogs.h"
#include "framework/FolderItem.h"
#include "support/TempFolder.h"
#include "support/Wait.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <set>
#include <string>

namespace {

// The names of the files in the watched folder opened since the last asking.
std::set<std::string> Opened(int watch) {
  std::set<std::string> names;
  alignas(inotify_event) char buffer[16384];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
    for (char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      if (event->len > 0 && !(event->mask & IN_ISDIR)) names.insert(event->name);
      p += sizeof(inotify_event) + event->len;
    }
  return names;
}

}  // namespace

TEST(ChooserKinds, AChooserListsAFolderWithoutOpeningAnyFileInIt) {
  TempFolder folder;
  const std::string header = std::string("SQLite format 3") + '\0' + std::string(84, '\1');
  for (const char* name : {"data.db", "data.db-wal", "data.db-shm", "data.db-journal", "plain", "notes.sql"})
    TempFolder::Write(folder / name, header + std::string(4096, '\0'));
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder.Path().c_str(), IN_OPEN), 0);

  struct Case {
    const char* name;
    DialogRequest::Kind kind;
    const char* filter;
    const char* suggested;
  };
  const Case cases[] = {
      {"an open chooser for any file", DialogRequest::Kind::OpenFile, "", ""},
      {"an open chooser for SQL files", DialogRequest::Kind::OpenFile, "SQL", ""},
      {"a save chooser", DialogRequest::Kind::SaveFile, "", "SQLCommand.sql"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRequest request;
    request.kind = c.kind;
    request.filter = c.filter;
    request.suggestedName = c.suggested;
    request.initialFolder = FolderItem::Create(folder.Path());
    Opened(watch);
    const std::unique_ptr<QFileDialog> chooser = Dialogs::MakeChooser(request);
    auto* model = chooser->findChild<QFileSystemModel*>();
    ASSERT_TRUE(model);
    // The model takes in every file of the folder, its icon and kind among it, before it tells the
    // folder is loaded; the SQL file is listed by every chooser here.
    bool loaded = false;
    QObject::connect(model, &QFileSystemModel::directoryLoaded,
                     [&](const QString& path) { loaded = loaded || QDir(path) == QDir(QString::fromStdString(folder.Path())); });
    chooser->show();
    const QString notes = QString::fromStdString(folder / "notes.sql");
    EXPECT_TRUE(WaitUntil([&] { return loaded && !model->type(model->index(notes)).isEmpty(); }))
        << "the chooser did not list the folder";
    EXPECT_FALSE(model->fileIcon(model->index(notes)).isNull());
    EXPECT_EQ(model->type(model->index(notes)).toStdString(), "SQL code");
    chooser->reject();
    EXPECT_EQ(Opened(watch), std::set<std::string>{}) << "files the chooser opened";
  }
  ::close(watch);
}
