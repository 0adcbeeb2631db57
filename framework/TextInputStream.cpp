/*
 * Reads a whole file into memory at Open and then hands it out from a byte position. ReadAll,
 * ReadLine and Read all move the same position forward. Close empties the text, which makes EOF
 * true from then on.
 */
#include "framework/TextInputStream.h"

#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/Strings.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

std::shared_ptr<TextInputStream> TextInputStream::Open(const FolderItem& file) {
  if (file.Directory()) throw IOException("Could not read \"" + file.NativePath() + "\": it is a folder.");
  std::ifstream in(file.NativePath(), std::ios::binary);
  // errno is read right after the open fails, before any other call can change it.
  if (!in) throw IOException("Could not read \"" + file.NativePath() + "\": " + std::strerror(errno));
  std::ostringstream all;
  all << in.rdbuf();
  // Only a bad stream is a read error; an empty file gives an empty stream.
  if (in.bad()) throw IOException("Could not read \"" + file.NativePath() + "\".");
  return std::make_shared<TextInputStream>(all.str());
}

std::string TextInputStream::ReadAll() {
  // The position is clamped so that reading after the end gives "" rather than throwing.
  std::string rest = mText.substr(std::min(mPosition, mText.size()));
  mPosition = mText.size();
  return rest;
}

std::string TextInputStream::ReadLine() {
  if (EOF()) return {};
  size_t end = mText.find_first_of("\r\n", mPosition);
  if (end == std::string::npos) return ReadAll();
  std::string line = mText.substr(mPosition, end - mPosition);
  mPosition = end + 1;
  // CR LF is one line end: for "a\r\nb" the first line is "a" and the position moves to 3, onto
  // "b".
  if (mText[end] == '\r' && mPosition < mText.size() && mText[mPosition] == '\n') ++mPosition;
  return line;
}

std::string TextInputStream::Read(int count) {
  if (count <= 0 || EOF()) return {};
  std::string_view rest(mText.data() + mPosition, mText.size() - mPosition);
  // The position moves by the byte count that Utf8::ByteOffset gives for count characters, so a
  // multi-byte character is never split.
  size_t bytes = Utf8::ByteOffset(rest, count);
  mPosition += bytes;
  return std::string(rest.substr(0, bytes));
}
