#include "framework/TextOutputStream.h"

#include "framework/AtomicWrite.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"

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
  mWrite->Write(text);
}

void TextOutputStream::WriteLine(std::string_view text) {
  Write(text);
  Write(Delimiter);
}

void TextOutputStream::Close() {
  if (!mWrite) return;
  auto write = std::move(mWrite);
  write->Commit();
}
