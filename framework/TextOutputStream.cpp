/*
 * Writes text through an AtomicWrite, converting each piece to the stream's Encoding as it goes.
 * Close commits the write and keeps the leftovers AtomicWrite reports. After Close, any Write
 * fails with IOException.
 */
#include "framework/TextOutputStream.h"

#include "framework/AtomicWrite.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/TextConversion.h"

TextOutputStream::TextOutputStream(std::unique_ptr<AtomicWrite> write) : mWrite(std::move(write)) {}
TextOutputStream::~TextOutputStream() = default;

std::shared_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file) {
  return std::make_shared<TextOutputStream>(std::make_unique<AtomicWrite>(file.NativePath(), false));
}

std::shared_ptr<TextOutputStream> TextOutputStream::Append(const FolderItem& file) {
  return std::make_shared<TextOutputStream>(std::make_unique<AtomicWrite>(file.NativePath(), true));
}

void TextOutputStream::Write(std::string_view text) {
  if (!mWrite || !mWrite->IsOpen()) throw IOException("The file is closed.");
  if (Encoding == Encodings::UTF8) {
    mWrite->Write(text);
  } else if (Encoding == Encodings::UTF16) {
    // At file offset 0, converting "" to UTF-16 produces only the byte-order mark. Later pieces
    // are written as plain UTF-16LE so that no mark appears again mid-file.
    if (std::ftell(mWrite->File()) == 0) mWrite->Write(ConvertEncoding("", Encoding));
    mWrite->Write(ConvertEncoding(text, Encodings::UTF16LE));
  } else {
    mWrite->Write(ConvertEncoding(text, Encoding));
  }
}

void TextOutputStream::WriteLine(std::string_view text) {
  Write(text);
  Write(Delimiter);
}

void TextOutputStream::Close() {
  if (!mWrite) return;
  // mWrite is emptied before Commit, so even if Commit throws, a second Close returns at once.
  auto write = std::move(mWrite);
  write->Commit();
  mLeftovers = write->LeftoversStaying();
}
