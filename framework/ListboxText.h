// ListboxText: a Listbox's headings and rows as tab-separated text, the form spreadsheets read: a
// field holding a TAB, CR, LF or double quote goes between double quotes with inner quotes doubled;
// every other field is written as it is. Used by the grids' copy and export. Reads the list only.
#pragma once

#include <string>
#include <string_view>

class Listbox;
class TextOutputStream;

namespace ListboxText {

void AppendField(std::string& out, std::string_view field);
// The cells of the row joined by TAB, without a line end.
void AppendRow(std::string& out, const Listbox& list, int row);
void AppendHeadings(std::string& out, const Listbox& list);
// The heading line, then every row, each line ended by the stream's delimiter. Row and column
// counts are read afresh for each row; the loop passes the framework's yield point once per row.
// Raises IOException when a write fails.
void Write(const Listbox& list, TextOutputStream& stream);

}  // namespace ListboxText
