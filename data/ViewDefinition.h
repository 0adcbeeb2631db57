// ViewDefinition: the parts of a view's stored CREATE VIEW statement that the view editor edits:
// the query after the AS and the optional column list, read with SQL's own tokens (quoted names,
// strings and comments are skipped whole), so a view named "SELECTED", a lower-case "select" or a
// WITH query comes back as written. Pure text work; it never runs SQL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ViewDefinition {
public:
  // Reads "CREATE [TEMP|TEMPORARY] VIEW [IF NOT EXISTS] [schema.]name [(columns)] AS query".
  // A text of another shape is not understood: then Query is the whole text and Columns is empty.
  static ViewDefinition Parse(std::string_view createStatement);

  bool Understood = false;
  // The column names of the list, unquoted; empty when the view has none.
  std::vector<std::string> Columns;
  // Everything after the AS, without the blanks that follow it.
  std::string Query;

  // The column list ready to follow the view's name in a new CREATE VIEW: " (" + each name as one
  // quoted token, joined by ", ", + ")"; empty when there are no columns.
  std::string ColumnList() const;
};
