#include "screens/TableDetailsScreen.h"

#include "framework/Label.h"
#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"

TableDetailsScreen::TableDetailsScreen(ControlHost host, std::shared_ptr<SQLiteDatabase> db)
    : ContainerControl(host), mSqliteDB(std::move(db)) {
  SetBounds(0, 0, 577, 332);
  LockRight(true);
  LockBottom(true);
  mNote = std::make_unique<Label>(*this, "");
  mNote->SetBounds(20, 20, 537, 20);
  mNote->LockRight(true);
}

TableDetailsScreen::~TableDetailsScreen() = default;

void TableDetailsScreen::Load(std::shared_ptr<DBObject> table, const DBObjectList& objects) {
  mTable = std::move(table);
  mDBObjects = objects;
  mNote->Text(mTable ? (IsView() ? "View " : "Table ") + mTable->Name : std::string());
}

bool TableDetailsScreen::IsView() const { return mTable && TextEquals(mTable->Type, "view"); }

void TableDetailsScreen::ProcessCommand(const std::string&) {}
