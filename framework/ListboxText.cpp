/*
 * Writes a list box as tab-separated text: a heading line, then one line per row, each line ended
 * by the stream's Delimiter. A field holding a tab, CR, LF or double quote is quoted, with its
 * quotes doubled. The text gathers in a buffer that is written out once it reaches 1 MiB and again
 * at the end, and Thread::YieldPoint runs after each row.
 */
#include "framework/ListboxText.h"

#include "framework/Listbox.h"
#include "framework/TextOutputStream.h"
#include "framework/Thread.h"

namespace {
constexpr size_t kWriteChunk = size_t(1) << 20;
}  // namespace

namespace ListboxText {

void AppendField(std::string& out, std::string_view field) {
  if (field.find_first_of("\t\r\n\"") == std::string_view::npos) {
    out.append(field);
    return;
  }
  out += '"';
  for (char ch : field) {
    // Example: the field a"b is written as "a""b".
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
}

void AppendRow(std::string& out, const Listbox& list, int row) {
  const int columns = list.ColumnCount();
  for (int c = 0; c < columns; ++c) {
    if (c) out += '\t';
    AppendField(out, list.CellView(row, c));
  }
}

void AppendHeadings(std::string& out, const Listbox& list) {
  const int columns = list.ColumnCount();
  for (int c = 0; c < columns; ++c) {
    if (c) out += '\t';
    AppendField(out, list.Heading(c));
  }
}

void Write(const Listbox& list, TextOutputStream& stream) {
  std::string buffer;
  buffer.reserve(kWriteChunk + 4096);
  AppendHeadings(buffer, list);
  buffer += stream.Delimiter;
  for (int row = 0; row < list.ListCount(); ++row) {
    AppendRow(buffer, list, row);
    buffer += stream.Delimiter;
    if (buffer.size() >= kWriteChunk) {
      stream.Write(buffer);
      buffer.clear();
    }
    Thread::YieldPoint();
  }
  stream.Write(buffer);
}

}  // namespace ListboxText
