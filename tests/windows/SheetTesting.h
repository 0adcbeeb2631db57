// What the schema-sheet tests share: the application with its menu bar, a plain parent window, a
// real SQLite file opened through a DatabaseController as a database window opens it, a second
// connection that sees only what was committed, and a way to operate a sheet while its modal run
// is waiting. Tests only.
#pragma once

#include "WhenShown.h"

#include "app/OrvaneApp.h"
#include "data/DBObject.h"
#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "framework/FolderItem.h"
#include "framework/Listbox.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Window.h"
#include "prefs/Preferences.h"
#include "support/TempFolder.h"
#include "support/UiEvents.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class SheetTest : public ::testing::Test {
protected:
  void SetUp() override {
    PreferencesModule::Initialize();
    AutoCommit(true);
    parent.Show();
  }
  void TearDown() override {
    if (db) db->Close();
    if (outside) outside->Close();
  }

  static void AutoCommit(bool on) { PreferencesModule::Preferences->Set("AutoCommit", on); }

  // Makes the file from the script (committed) and opens it as a database window does, automatic
  // commit off; the second connection watches every statement the window's connection starts.
  void OpenDatabase(const std::string& script) {
    file = FolderItem::Create(folder / "test.sqlite");
    {
      SQLiteDatabase maker;
      maker.DatabaseFile(file);
      ASSERT_TRUE(maker.CreateDatabaseFile()) << maker.ErrorMessage();
      maker.SQLExecuteScript(script);
      ASSERT_FALSE(maker.Error()) << maker.ErrorMessage();
      maker.Close();
    }
    db = std::make_shared<DatabaseController>();
    ASSERT_TRUE(db->ConnectToSQLite(file));
    db->SQLiteDB()->ObserveStatements([this](const std::string& sql) { executed.push_back(sql); });
    outside = std::make_shared<SQLiteDatabase>();
    outside->DatabaseFile(file);
    ASSERT_TRUE(outside->Connect()) << outside->ErrorMessage();
  }

  // The schema record of the named object as the window reads it.
  std::shared_ptr<DBObject> Object(const std::string& name) {
    auto objects = DatabaseExtensions::GetObjects(db->SQLiteDB(), Encodings::UTF8);
    if (objects)
      for (auto& o : *objects)
        if (o->Name == name) return o;
    ADD_FAILURE() << "no object " << name;
    return nullptr;
  }

  // The first field of the first row as text, "<none>" without a row, "<error>" on failure.
  static std::string Scalar(Database& on, const std::string& sql) {
    auto rs = on.SQLSelect(sql);
    if (!rs) return "<error>";
    if (rs->EOF()) return "<none>";
    return rs->IdxField(1).StringValue();
  }
  std::string Committed(const std::string& sql) { return Scalar(*outside, sql); }
  std::string Seen(const std::string& sql) { return Scalar(*db->SQLiteDB(), sql); }
  std::string CommittedSchema(const std::string& name) {
    return Committed("SELECT sql FROM sqlite_master WHERE name = '" + name + "'");
  }

  // Typing as the user does, and a click in the middle of a control.
  static void Type(QWidget* widget, const std::string& text) {
    QTest::keyClicks(widget, QString::fromStdString(text));
  }
  static void Type(Control& c, const std::string& text) { Type(c.NativeWidget(), text); }
  static void Click(Control& c) { UiEvents::Click(c, c.Width() / 2, c.Height() / 2); }
  static bool Return(Control& c) { return UiEvents::Key(c, Qt::Key_Return, {}, "\r"); }
  static bool Return(QWidget* w) { return UiEvents::Key(w, Qt::Key_Return, {}, "\r"); }
  static bool Escape(Control& c) { return UiEvents::Key(c, Qt::Key_Escape, {}, "\x1b"); }

  // A click on a list cell, dx pixels from its left edge, at mid height.
  static void ClickCell(Listbox& list, int row, int column, int dx) {
    auto* viewport = static_cast<QAbstractScrollArea*>(list.NativeWidget())->viewport();
    int x, y, w, h;
    list.CellBounds(row, column, x, y, w, h);
    QPoint p = QPoint(x + dx, y + h / 2) - viewport->geometry().topLeft();
    UiEvents::Click(viewport, p.x(), p.y());
  }

  // The sheet's look, for a person to inspect.
  static void SavePicture(Window& w, const std::string& name) {
    if (const char* folder = std::getenv("ORVANE_SHEET_PICTURES"))
      w.NativeWidget()->grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
  }

  TempFolder folder;
  OrvaneApp app;
  Window parent{900, 640, "Database"};
  std::shared_ptr<FolderItem> file;
  std::shared_ptr<DatabaseController> db;
  std::shared_ptr<SQLiteDatabase> outside;
  std::vector<std::string> executed;
};
