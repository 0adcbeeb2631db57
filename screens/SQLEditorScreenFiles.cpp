// SQLEditorScreen: .sql files into and out of the editor, the question before changed text is
// dropped, and the export of the result grid. A file is saved in the encoding it was read in:
// UTF-16 (little- or big-endian) for a file that starts with its byte-order mark, UTF-8, bytes
// unchanged, or Latin-1 for a file that is neither, so that no byte is lost; a character Latin-1
// cannot hold is written only as UTF-8, once the user agrees. Every write replaces the file only
// once it is whole.
#include "screens/SQLEditorScreen.h"

#include "controls/ListboxBase.h"
#include "controls/StatusLine.h"
#include "editor/control/CodeEditField.h"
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

// The text of a file's bytes and the encoding they were read in. UTF-16 is taken only after its
// byte-order mark and when the rest is whole UTF-16; a file is saved with the mark it was read with.
struct FileText {
  TextEncoding encoding;
  std::string text;
};

FileText Decode(const std::string& bytes) {
  std::string text;
  if (bytes.starts_with("\xFF\xFE") && FromUTF16(std::string_view(bytes).substr(2), false, text))
    return {Encodings::UTF16LE, std::move(text)};
  if (bytes.starts_with("\xFE\xFF") && FromUTF16(std::string_view(bytes).substr(2), true, text))
    return {Encodings::UTF16BE, std::move(text)};
  // Read as UTF-8, a file that is not would have its other bytes replaced: as Latin-1, every byte
  // is a character of its own and is written back as it was.
  if (Utf8::IsValid(bytes)) return {Encodings::UTF8, bytes};
  return {Encodings::ISOLatin1, FromISOLatin1(bytes)};
}

// What the status line says of a file read in an encoding other than UTF-8.
std::string EncodingNotice(const std::string& name, const TextEncoding& encoding) {
  if (encoding == Encodings::ISOLatin1)
    return name + " is not valid UTF-8: it was read as Latin-1 (ISO 8859-1) and will be saved as Latin-1.";
  const char* order = encoding == Encodings::UTF16BE ? "big-endian" : "little-endian";
  return name + " is UTF-16 (" + order + ", with a byte-order mark): it was read as UTF-16 and will be saved as UTF-16.";
}

bool IsUTF16(const TextEncoding& encoding) {
  return encoding == Encodings::UTF16LE || encoding == Encodings::UTF16BE;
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
  mSQLField->Text(read.text);
  MarkSQLKept();
  if (!StatusText) return;
  if (mFileEncoding != Encodings::UTF8)
    StatusText->Text(EncodingNotice(file->Name(), mFileEncoding));
  else if (noticeShown)
    StatusText->Text("");  // the notice was the file's before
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
  try {
    auto stream = TextOutputStream::Create(*file);
    stream->Encoding = encoding;
    if (IsUTF16(encoding)) stream->Write("\uFEFF");  // the mark the file was read with
    stream->WriteLine(text);
    stream->Close();
  } catch (const IOException&) {
    // The old file, if any, is as it was.
    MsgBox("There was an error saving the SQL file.");
    return false;
  }
  mFileEncoding = encoding;
  MarkSQLKept();
  return true;
}

void SQLEditorScreen::ExportData() {
  auto file = GetSaveFolderItem("", "data.txt");
  if (!file) return;
  mResultList->ExportData(file);
}
