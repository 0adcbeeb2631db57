// SQLEditorScreen: the completion words (keywords and the schema's names, read once when the page
// is made), the editor's completion events, and the SQL syntax definition given to the editor.
#include "screens/SQLEditorScreen.h"

#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "editor/control/AutocompleteOptions.h"
#include "editor/control/CodeEditField.h"
#include "editor/highlight/HighlightDefinition.h"
#include "framework/Keyboard.h"
#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "prefs/BundleResources.h"

#include <string_view>

// Rebuilds the word list from scratch: first the keywords, then table names, each table's columns
// both bare and as "table.column", and view and trigger names. Sorting happens once, after every
// word is added.
void SQLEditorScreen::PopulateAutocompleteWords() {
  mAutocompleteWords.Clear();
  std::string_view keywords = SQLCompletionWords::kKeywords;
  // Splits on single spaces: "SELECT FROM" gives SELECT, then FROM. The last word runs to the end
  // because find returns npos, which becomes the string's size.
  for (size_t start = 0; start <= keywords.size();) {
    size_t end = keywords.find(' ', start);
    if (end == std::string_view::npos) end = keywords.size();
    AddAutocompleteWord(std::string(keywords.substr(start, end - start)));
    start = end + 1;
  }

  if (auto db = SQliteDB()) {
    auto objects = DatabaseExtensions::GetObjects(db, mDBController->DBEncoding());
    // A null object or column list is read as an empty one, so a schema that cannot be read leaves
    // only the keywords.
    for (const auto& object : objects ? *objects : DBObjectList()) {
      if (TextEquals(object->Type, "table")) {
        AddAutocompleteWord(object->Name);
        auto columns = DatabaseExtensions::GetColumns(db, object->Name, object->Schema);
        for (const auto& column : columns ? *columns : DBColumnList()) {
          AddAutocompleteWord(object->Name + "." + column->Name);
          AddAutocompleteWord(column->Name);
          Thread::YieldPoint();
        }
      } else if (TextEquals(object->Type, "view") || TextEquals(object->Type, "trigger")) {
        AddAutocompleteWord(object->Name);
      }
      Thread::YieldPoint();
    }
  }
  mAutocompleteWords.Sort();
}

void SQLEditorScreen::AddAutocompleteWord(const std::string& word) { mAutocompleteWords.Add(word); }

std::vector<std::string> SQLEditorScreen::GetWords(const std::string& prefix) const {
  return mAutocompleteWords.WordsWithPrefix(prefix);
}

std::shared_ptr<AutocompleteOptions> SQLEditorScreen::SQLField_AutocompleteOptionsForPrefix(const std::string& prefix) {
  auto options = std::make_shared<AutocompleteOptions>();
  options->Prefix = prefix;
  options->Options = GetWords(prefix);
  options->LongestCommonPrefix = "";
  return options;
}

// Tab starts completion only when there are words for the prefix and the Option key is not held.
bool SQLEditorScreen::SQLField_ShouldTriggerAutocomplete(const std::string& key, bool hasOptions) {
  return key == "\t" && hasOptions && !Keyboard::OptionKey();
}

void SQLEditorScreen::SQLField_Open() {
  mSQLField->SetScrollbars(mHorizontalScroller.get(), mVerticalScroller.get());
  auto definition = std::make_shared<HighlightDefinition>();
  // Autocomplete is turned on only when the syntax definition loads. If it fails, the field gets
  // neither the definition nor autocomplete here.
  if (definition->loadFromXml(SQLDefinitions())) {
    mSQLField->SyntaxDefinition(definition);
    mSQLField->EnableAutocomplete = true;
  }
}
