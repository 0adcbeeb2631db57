// Painting grids that show long values: a row holding a 10 MB text and a 100 MB blob in view,
// beside short rows, on the details page and on the SQL page. Target: after the first load, a
// repaint of the page's grid takes under 16 ms (one frame at 60 a second); p50, p99 and max of
// 200 repaints each, with the first paint after the load reported apart. The target is judged on
// the slowest of the 200; missed, or with the long values out of view, it makes the exit status 1.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFont>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/ListboxBase.h"
#include "controls/StatusBar.h"
#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "framework/Application.h"
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Window.h"
#include "prefs/Preferences.h"
#include "screens/SQLEditorScreen.h"
#include "screens/TableDetailsScreen.h"
#include "bench/Targets.h"

namespace {

constexpr int kRepaints = 200;
using Clock = std::chrono::steady_clock;

class Pages : public Window {
public:
  explicit Pages(std::shared_ptr<DatabaseController> controller)
      : Window(1200, 800), Details(*this, controller->SQLiteDB()), Status(*this) {
    Sql = std::make_unique<SQLEditorScreen>(*this, controller);
    Sql->StatusText = &Status;
    Details.StatusText = &Status;
    Details.SetBounds(0, 0, 1200, 400);
    Sql->SetBounds(0, 400, 1200, 400);
  }
  TableDetailsScreen Details;
  StatusBar Status;
  std::unique_ptr<SQLEditorScreen> Sql;
};

// Milliseconds of one synchronous repaint of the grid's visible cells.
double Repaint(Listbox& list) {
  QWidget* viewport = static_cast<QAbstractScrollArea*>(list.NativeWidget())->viewport();
  const auto start = Clock::now();
  viewport->repaint();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Whether both long values' cells (row 0, columns t and b) are laid out in view.
bool LongCellsInView(Listbox& list, int textColumn) {
  int x, y, w, h;
  bool shown = true;
  for (int column : {textColumn, textColumn + 1}) {
    list.CellBounds(0, column, x, y, w, h);
    shown = shown && w > 0 && h > 0 && x + w <= list.Width() && y + h <= list.Height();
  }
  return shown;
}

void Report(const char* name, Listbox& list, int textColumn, Targets& targets) {
  const bool inView = LongCellsInView(list, textColumn);
  std::printf("%-13s the 10 MB text (%zu bytes in its cell) and the blob (\"%.12s...\") in view: %s\n", name,
              list.CellView(0, textColumn).size(), std::string(list.CellView(0, textColumn + 1)).c_str(),
              inView ? "yes" : "NO");
  const double first = Repaint(list);
  std::vector<double> ms;
  for (int i = 0; i < kRepaints; ++i) ms.push_back(Repaint(list));
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
  const std::string target = std::string(name) + ": every repaint with the long values in view under 16 ms";
  bool met = false;
  if (inView)
    met = targets.Judge(target, ms.back() < 16);
  else
    targets.Unmeasured(target);
  std::printf("%-13s repaint of the grid: first %.2f ms; p50 %.2f ms, p99 %.2f ms, max %.2f ms   target < 16 ms: %s\n",
              name, first, at(0.5), at(0.99), ms.back(), met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 10));
  Application app;
  PreferencesModule::Initialize();
  PreferencesModule::Preferences->Set("AutoCommit", true);

  char folder[] = "/tmp/orvane-longpaint-XXXXXX";
  const std::string dir = mkdtemp(folder);
  auto file = FolderItem::Create(dir + "/long.sqlite");
  {
    auto maker = std::make_shared<SQLiteDatabase>();
    maker->DatabaseFile(file);
    maker->CreateDatabaseFile();
    maker->SQLExecuteScript("CREATE TABLE long (id INTEGER PRIMARY KEY, t TEXT, b BLOB, note TEXT);"
                            "INSERT INTO long VALUES (1, printf('%.*c', 10485760, 'w'), randomblob(104857600), 'x');"
                            "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 40)"
                            " INSERT INTO long SELECT i, 'short ' || i, x'0102', 'note' FROM n;");
    maker->Close();
  }
  auto controller = std::make_shared<DatabaseController>();
  controller->ConnectToSQLite(file);
  auto objects = DatabaseExtensions::GetObjects(controller->SQLiteDB(), controller->DBEncoding()).value_or(DBObjectList());
  Pages pages(controller);
  pages.Show();
  for (const auto& o : objects)
    if (o->Name == "long") pages.Details.Load(o, objects);
  pages.Details.DetailsTab().Value(1);
  pages.Sql->SQLCommand("SELECT * FROM long");
  pages.Sql->ProcessCommand("RunSQL");
  QApplication::processEvents();

  Targets targets;
  Report("details page", pages.Details.TableDataList(), 1, targets);
  Report("SQL page", pages.Sql->ResultList(), 1, targets);
  controller->Close();
  std::filesystem::remove_all(dir);
  return targets.ExitStatus();
}
