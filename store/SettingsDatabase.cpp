#include "store/SettingsDatabase.h"

#include "framework/Application.h"
#include "framework/Base64.h"
#include "framework/Date.h"
#include "framework/FolderItem.h"
#include "framework/Numbers.h"
#include "framework/Ref.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "store/DBConnection.h"
#include "store/DBObjectFactory.h"
#include "store/DBUpdater.h"
#include "store/SettingsRecords.h"

#include <algorithm>

namespace SettingsDatabase {

using Trevast::DBConnection;
using Trevast::DBObject;

namespace {
constexpr int kRecentFiles = 5;
constexpr int kSaveInfoLineLength = 76;

Ref<FolderItem> Executable() { return ::ExecutableFile(); }
}  // namespace

bool InitializeTrevast() {
  auto connection = std::make_shared<DBConnection>();
  DBConnection::SetDefault(connection);
  auto updater = std::make_shared<Trevast::Updater>();
  connection->Updater = updater;
  connection->SingleDatabase = true;
  if (!connection->Connect(FileName, "")) return false;
  // Without its tables every later read of the file would end the program.
  if (updater->UpdateFailed()) return false;
  AddDBObjectsToFactory();
  return true;
}

void AddDBObjectsToFactory() {
  auto factory = std::make_shared<Trevast::DBObjectFactory>();
  factory->AddClassToMap(Tab::GetTypeInfo());
  factory->AddClassToMap(DatabaseInfo::GetTypeInfo());
  factory->AddClassToMap(SqlHistory::GetTypeInfo());
  DBObject::SetFactory(factory);
}

void LoadRecentItems(const std::function<void(const std::shared_ptr<FolderItem>&)>& addRecentItem) {
  // Only the five newest rows are ever used, so only they are loaded: start-up stays fast however
  // long the history grows.
  auto records = DBObject::New<DatabaseInfo>()->GetAll(
      "", "LastAccessedTimestamp DESC LIMIT " + Numbers::IntegerText(kRecentFiles));
  Ref<FolderItem> executable = Executable();
  for (int k = std::min(kRecentFiles, int(records.size())) - 1; k >= 0; --k) {
    Ref<DBObject> record = records[size_t(k)];
    std::string saveInfo = DecodeBase64(record->GetColumn("SaveInfo").StringValue());
    auto file = executable->GetRelative(saveInfo);
    if (file && file->Exists() && addRecentItem) addRecentItem(file);
    Thread::YieldPoint();
  }
}

int32_t AddToDatabaseInfo(const std::shared_ptr<FolderItem>& file) {
  Ref<FolderItem> item = file;
  auto record = DBObject::New<DatabaseInfo>("FullPath", item->AbsolutePath());
  (*record)["Name"] = item->Name();
  (*record)["SaveInfo"] = EncodeBase64(item->GetSaveInfo(Executable().shared().get(), 0), kSaveInfoLineLength);
  (*record)["FullPath"] = item->AbsolutePath();
  (*record)["LastAccessedTimestamp"] = Date().SQLDateTime();
  record->Save();
  return record->GetColumn("ID").IntegerValue();
}

std::vector<SavedTab> ReadTabs(int32_t databaseID) {
  auto records = DBObject::New<Tab>()->GetAll("DatabaseID=" + Numbers::IntegerText(databaseID), "");
  std::vector<SavedTab> tabs;
  tabs.reserve(records.size());
  for (const auto& entry : records) {
    Ref<DBObject> record = entry;
    tabs.push_back({record->GetColumn("TabName").StringValue(), record->GetColumn("TabType").StringValue(),
                    record->GetColumn("Selected").BooleanValue()});
    Thread::YieldPoint();
  }
  return tabs;
}

bool WriteTabs(int32_t databaseID, const std::vector<SavedTab>& tabs) {
  if (!Tab::DeleteAll(databaseID)) return false;
  for (const auto& tab : tabs) {
    auto record = DBObject::New<Tab>();
    (*record)["DatabaseID"] = databaseID;
    (*record)["TabName"] = tab.TabName;
    (*record)["TabType"] = tab.TabType;
    if (tab.Selected) (*record)["Selected"] = true;
    record->Save();
    Thread::YieldPoint();
  }
  return true;
}

}  // namespace SettingsDatabase
