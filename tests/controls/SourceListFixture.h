// A shown schema tree like the database window's: a 204-pixel list with rows of 20, its scroll
// bar, and the titles "TABLES" and "VIEWS" with items; every owner event is logged. Tests only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "controls/SourceList.h"
#include "controls/SourceListScroller.h"
#include "framework/Clock.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

class SourceListFixture : public ::testing::Test {
protected:
  ~SourceListFixture() override { Clock::SetTestMicroseconds(std::nullopt); }
  SourceListFixture() {
    list.SetBounds(0, 0, 204, 200);
    bar.SetBounds(158, 20, 16, 160);
    list.RowHeight(20);
    list.ItemSelected = [this](const std::shared_ptr<SourceListItem>& item) {
      log.push_back("selected " + item->text() + (item->selected() ? "" : " (off)"));
    };
    list.FolderSelected = [this](const std::shared_ptr<SourceListFolder>& f) { log.push_back("folder " + f->text()); };
    list.ItemDoubleClicked = [this](const std::shared_ptr<SourceListItem>& item) {
      log.push_back("double " + item->text());
    };
    list.ContextualClickOnRow = [this](const std::shared_ptr<SourceListElement>& row) {
      std::string name = "none";
      if (auto* item = dynamic_cast<SourceListItem*>(row.get())) name = item->text();
      if (auto* title = dynamic_cast<SourceListTitle*>(row.get())) name = title->text();
      log.push_back("context " + name);
    };
  }

  // Shows the window with tables and views items under two expanded titles, then paints.
  void Build(int tableCount, int viewCount) {
    tables = std::make_shared<SourceListTitle>(&list, "TABLES", true);
    views = std::make_shared<SourceListTitle>(&list, "VIEWS", true);
    for (int i = 1; i <= tableCount; ++i) tableItems.push_back(tables->AddItem("t" + std::to_string(i), nullptr, i));
    for (int i = 1; i <= viewCount; ++i) viewItems.push_back(views->AddItem("v" + std::to_string(i), nullptr, i));
    tables->expanded(true);
    views->expanded(true);
    list.AddTitle(tables);
    list.AddTitle(views);
    Show();
  }
  void Show() {
    window.Show();
    window.NativeWidget()->activateWindow();
    Paint();
  }
  // Paints now (recording every row's place), then lets the queued scroll-bar layout run.
  QImage Paint() {
    UiEvents::Process();
    QImage image = UiEvents::Snapshot(list);
    UiEvents::Process();
    return image;
  }
  // A single click: the pinned clock moves on far enough that no two clicks make a double one.
  void ClickAt(int x, int y) {
    mNow += 1000;
    Clock::SetTestMicroseconds(double(mNow) * 1e6 / 60);
    UiEvents::Click(list, x, y);
  }
  void Click(const SourceListElement& row, int x = 100) {
    ClickAt(x, row.rowTop + 10);
    Paint();
  }
  std::string Log() {
    std::string all;
    for (const auto& line : log) all += (all.empty() ? "" : "; ") + line;
    log.clear();
    return all;
  }

  Window window{400, 300};
  SourceList list{window};
  SourceListScroller bar{window, &list};
  std::shared_ptr<SourceListTitle> tables, views;
  std::vector<std::shared_ptr<SourceListItem>> tableItems, viewItems;
  std::vector<std::string> log;

private:
  int64_t mNow = 100000;
};
