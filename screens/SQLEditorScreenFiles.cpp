// SQLEditorScreen: .sql files into and out of the editor, the question before changed text is
// dropped, and the export of the result grid. A file is saved in the encoding it was read in:
// UTF-32 or UTF-16 (little- or big-endian) for a file that starts with its byte-order mark, UTF-8,
// bytes unchanged, or Latin-1 for a file that is neither, so that no byte is lost; a character
// Latin-1 cannot hold is written only as UTF-8, once the user agrees. A byte-order mark is the
// file's, never a character of the editor's text: a save writes it first, once. The editor holds a
// file's line ends as they are, its last one too, and every line end typed or pasted takes the
// file's own form (its first line end's), so a save adds one only to a text that ends without one,
// in that form, and none to a file saved as it was opened. Every write replaces the file only once
// it is whole; a file an in-place write was stopped in is named with its kept old text, and what
// killed saves of it left beside it goes at its next open or save, or is named.
#include "screens/SQLEditorScreen.h"

#include "controls/ListboxBase.h"
#include "controls/StatusLine.h"
#include "editor/control/CodeEditField.h"
#include "editor/model/LineEnds.h"
#include "framework/AtomicWrite.h"
#include "framework/Crypto.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/TextConversion.h"
#include "framework/TextInputStream.h"
#include "framework/TextOutputStream.h"
#include "framework/Utf8.h"
#include "framework/Window.h"

namespace {

// The text of a file's bytes and the encoding they were read in. UTF-32 and UTF-16 are taken only
// after their byte-order mark and when the rest is whole; a file is saved with the mark it was read
// with. UTF-32 is tried first: its little-endian mark starts with UTF-16's.
struct FileText {
  TextEncoding encoding;
  std::string text;
  // False for a file kept byte for byte though its mark says UTF-16 or UTF-32: a line end of one
  // byte would leave it ending in part of a character of that width, so a save adds none.
  bool lineEndAdded = true;
  // The file began with the byte-order mark of its encoding (for Latin-1: of UTF-8), kept apart.
  bool marked = false;
};

constexpr std::string_view kUTF32LEMark("\xFF\xFE\0\0", 4), kUTF32BEMark("\0\0\xFE\xFF", 4),
    kUTF16LEMark("\xFF\xFE", 2), kUTF16BEMark("\xFE\xFF", 2), kUTF8Mark("\xEF\xBB\xBF", 3);

FileText Decode(const std::string& bytes) {
  const std::string_view all(bytes);
  std::string text;
  if (all.starts_with(kUTF32LEMark) && FromUTF32(all.substr(4), false, text))
    return {Encodings::UTF32LE, std::move(text), true, true};
  if (all.starts_with(kUTF32BEMark) && FromUTF32(all.substr(4), true, text))
    return {Encodings::UTF32BE, std::move(text), true, true};
  if (all.starts_with(kUTF16LEMark) && FromUTF16(all.substr(2), false, text))
    return {Encodings::UTF16LE, std::move(text), true, true};
  if (all.starts_with(kUTF16BEMark) && FromUTF16(all.substr(2), true, text))
    return {Encodings::UTF16BE, std::move(text), true, true};
  // Read as UTF-8, a file that is not would have its other bytes replaced: as Latin-1, every byte
  // is a character of its own and is written back as it was. A UTF-8 mark stays the file's either way.
  const bool utf8Mark = all.starts_with(kUTF8Mark);
  const std::string_view rest = all.substr(utf8Mark ? kUTF8Mark.size() : 0);
  if (Utf8::IsValid(rest)) return {Encodings::UTF8, std::string(rest), true, utf8Mark};
  if (utf8Mark) return {Encodings::ISOLatin1, FromISOLatin1(rest), true, true};
  const bool marked = all.starts_with(kUTF32BEMark) || all.starts_with(kUTF16LEMark) || all.starts_with(kUTF16BEMark);
  return {Encodings::ISOLatin1, FromISOLatin1(bytes), !marked};
}

bool EndsWithLineEnd(std::string_view text) { return text.ends_with('\n') || text.ends_with('\r'); }

bool IsUTF32(const TextEncoding& encoding) {
  return encoding == Encodings::UTF32LE || encoding == Encodings::UTF32BE;
}

// What the status line says of a file read in an encoding other than UTF-8.
std::string EncodingNotice(const std::string& name, const TextEncoding& encoding) {
  if (encoding == Encodings::ISOLatin1)
    return name + " is not valid UTF-8: it was read as Latin-1 (ISO 8859-1) and will be saved as Latin-1.";
  const std::string form = IsUTF32(encoding) ? "UTF-32" : "UTF-16";
  const char* order = encoding == Encodings::UTF16BE || encoding == Encodings::UTF32BE ? "big-endian" : "little-endian";
  return name + " is " + form + " (" + order + ", with a byte-order mark): it was read as " + form +
         " and will be saved as " + form + ".";
}

// The copies, each in quotes: "a", or "a", "b".
std::string QuotedList(const std::vector<std::string>& paths) {
  std::string out;
  for (const std::string& path : paths) out += (out.empty() ? "\"" : ", \"") + path + "\"";
  return out;
}

// What the user is told of a file an in-place save of which was stopped half way: opened (or not
// saved over), it may be torn; saved over, it held what it may have held.
std::string InterruptedNotice(const std::string& name, const std::vector<std::string>& copies, bool savedOver) {
  std::string notice = "A save of " + name;
  if (savedOver)
    notice += " was interrupted before this one: the text this save replaced may have held part of the new text and "
              "part of the old.";
  else
    notice += " was interrupted: the file may hold part of the new text and part of the old.";
  if (copies.size() == 1) return notice + " The whole old text is kept in " + QuotedList(copies) + ".";
  return notice + " The whole old text of each interrupted save is kept in " + QuotedList(copies) +
         ", the oldest first.";
}

// What the user is told of the temporary files killed saves of a file left beside it that stay.
std::string LeftoversNotice(const std::string& name, const std::vector<AtomicWrite::Leftover>& left) {
  std::string files;
  for (const AtomicWrite::Leftover& file : left)
    files += (files.empty() ? "\"" : ", \"") + file.path + "\" (" + file.reason + ")";
  if (left.size() == 1)
    return "An unfinished file of a save of " + name + " was left beside it and could not be removed: " + files +
           ". It holds no part of " + name + " as it is now.";
  return "Unfinished files of saves of " + name + " were left beside it and could not be removed: " + files +
         ". They hold no part of " + name + " as it is now.";
}

// Tells what killed saves of the file left beside it that stays.
void TellLeftovers(const FolderItem& file, const std::vector<AtomicWrite::Leftover>& left) {
  if (!left.empty()) MsgBox(LeftoversNotice(file.Name(), left));
}

// Clears what killed saves of the file left beside it, and tells what stays.
void ClearLeftovers(const FolderItem& file) { TellLeftovers(file, AtomicWrite::RemoveLeftovers(file.NativePath())); }

// The byte-order mark as the file in that encoding begins with it: a file read as Latin-1 kept
// the UTF-8 one, the same bytes as it is written in UTF-8.
void WriteMark(TextOutputStream& stream, const TextEncoding& encoding) {
  stream.Encoding = encoding == Encodings::ISOLatin1 ? Encodings::UTF8 : encoding;
  stream.Write("\uFEFF");
  stream.Encoding = encoding;
}

// Whether a text Latin-1 cannot hold whole may be saved as UTF-8 instead.
bool AgreedToUTF8(Window* window) {
  MessageDialog ask;
  ask.Message = "Save the SQL as UTF-8?";
  ask.Explanation = "The file was read as Latin-1, which cannot hold some of the characters in the SQL now. Saved as "
                    "UTF-8, every character is kept, but a program that reads the file as Latin-1 will show its "
                    "accented letters differently.";
  ask.ActionButton.Caption = "Save as UTF-8";
  ask.CancelButton.Visible = true;
  return (window ? ask.ShowModalWithin(*window) : ask.ShowModal()) == &ask.ActionButton;
}

}  // namespace

bool SQLEditorScreen::SQLChanged() const { return Crypto::SHA256Hex(mSQLField->Text()) != mKeptDigest; }

void SQLEditorScreen::MarkSQLKept() { mKeptDigest = Crypto::SHA256Hex(mSQLField->Text()); }

bool SQLEditorScreen::SaveChangesBeforeClosing() {
  if (!SQLChanged()) return true;
  MessageDialog ask;
  ask.Message = "Save changes to the SQL in " + TabCaption + " before closing?";
  ask.Explanation = "If you don't save, the changes will be lost.";
  ask.ActionButton.Caption = "Save";
  ask.AlternateActionButton.Caption = "Don't Save";
  ask.AlternateActionButton.Visible = true;
  ask.CancelButton.Visible = true;
  auto* answer = Window() ? ask.ShowModalWithin(*Window()) : ask.ShowModal();
  if (answer == &ask.AlternateActionButton) return true;
  if (answer == &ask.ActionButton) return SaveSQL();
  return false;
}

void SQLEditorScreen::OpenSQL() {
  if (!SaveChangesBeforeClosing()) return;
  OpenDialog dialog;
  dialog.Filter = "SQL";
  auto file = Window() ? dialog.ShowModalWithin(*Window()) : dialog.ShowModal();
  if (!file) return;
  std::shared_ptr<TextInputStream> stream;
  try {
    stream = TextInputStream::Open(*file);
  } catch (const IOException&) {
    return;
  }
  FileText read = Decode(stream->ReadAll());
  const bool noticeShown = mFileEncoding != Encodings::UTF8;
  mFileEncoding = read.encoding;
  mLineEndAdded = read.lineEndAdded;
  mByteOrderMark = read.marked;
  mLineEnd = LineEnds::FirstOf(read.text);
  mFileHoldsKeptText = true;
  mSQLField->Text(read.text);
  mSQLField->LineEnding(mLineEnd);
  MarkSQLKept();
  if (StatusText) {
    if (mFileEncoding != Encodings::UTF8)
      StatusText->Text(EncodingNotice(file->Name(), mFileEncoding));
    else if (noticeShown)
      StatusText->Text("");  // the notice was the file's before
  }
  if (auto copies = AtomicWrite::InterruptedCopies(file->NativePath()); !copies.empty())
    MsgBox(InterruptedNotice(file->Name(), copies, false));
  ClearLeftovers(*file);
}

bool SQLEditorScreen::SaveSQL() {
  const std::string text = SQLCommand();
  TextEncoding encoding = mFileEncoding;
  if (!CanConvertEncoding(text, encoding)) {
    if (!AgreedToUTF8(Window())) return false;
    encoding = Encodings::UTF8;
  }
  SaveAsDialog dialog;
  dialog.Title = "Save SQL to file";
  dialog.PromptText = "Select a file to save your SQL";
  dialog.SuggestedFileName = "SQLCommand.sql";
  auto file = Window() ? dialog.ShowModalWithin(*Window()) : dialog.ShowModal();
  if (!file) return false;
  const bool mayAddLineEnd = mLineEndAdded || encoding != mFileEncoding;
  const bool asKept = mFileHoldsKeptText && !SQLChanged();  // a file opened and saved untouched keeps its bytes
  const bool lineEnd = mayAddLineEnd && !asKept && !EndsWithLineEnd(text);
  const std::vector<std::string> interrupted = AtomicWrite::InterruptedCopies(file->NativePath());
  std::vector<AtomicWrite::Leftover> left;
  try {
    auto stream = TextOutputStream::Create(*file);
    stream->Encoding = encoding;
    if (mByteOrderMark) WriteMark(*stream, encoding);
    stream->Delimiter = mLineEnd;
    if (lineEnd)
      stream->WriteLine(text);
    else
      stream->Write(text);
    stream->Close();
    left = stream->LeftoversStaying();  // the save itself cleared the rest
  } catch (const IOException&) {
    // The old file, if any, is as it was.
    MsgBox("There was an error saving the SQL file.");
    if (!interrupted.empty()) MsgBox(InterruptedNotice(file->Name(), interrupted, false));
    ClearLeftovers(*file);
    return false;
  }
  if (!interrupted.empty()) MsgBox(InterruptedNotice(file->Name(), interrupted, true));
  TellLeftovers(*file, left);
  mFileEncoding = encoding;
  mLineEndAdded = mayAddLineEnd;
  mFileHoldsKeptText = !lineEnd;
  MarkSQLKept();
  return true;
}

void SQLEditorScreen::ExportData() {
  auto file = GetSaveFolderItem("", "data.txt");
  if (!file) return;
  mResultList->ExportData(file);
}
