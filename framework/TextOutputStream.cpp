#include "framework/TextOutputStream.h"

#include "framework/AtomicWrite.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"

#include <cerrno>
#include <cstring>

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
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), mWrite->File()) != text.size())
    throw IOException("Could not write \"" + mWrite->TargetPath() + "\": " + std::strerror(errno));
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
