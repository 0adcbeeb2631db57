#include "screens/DatabaseErrorDisplay.h"

#include "controls/StatusLine.h"
#include "data/DatabaseExtensions.h"
#include "framework/Database.h"

namespace DatabaseExtensions {

bool ShowDatabaseError(const std::shared_ptr<Database>& db, StatusLine* statusLine) {
  const std::string outcome = OutcomeText(db);
  if (statusLine) statusLine->Text(outcome);
  return db->Error();
}

}  // namespace DatabaseExtensions
