/*
 * Reading streams hold a stdio FILE on the file itself; writing streams hold an AtomicWrite, and
 * every read and write goes to its File until Close commits it. Stream picks whichever FILE is
 * held and raises IOException once the stream is closed. Switch remembers whether the last access
 * was a read or a write and seeks in place when the direction changes, as stdio requires on one
 * FILE. Length flushes pending writes before asking fstat, so the size includes them.
 */
#include "framework/BinaryStream.h"

#include "framework/AtomicWrite.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string Failure(const FolderItem& file, int error) {
  return "Could not open \"" + file.NativePath() + "\": " + std::strerror(error);
}
}  // namespace

BinaryStream::BinaryStream(std::FILE* file, std::unique_ptr<AtomicWrite> write)
    : mFile(file), mWrite(std::move(write)) {}

BinaryStream::~BinaryStream() {
  if (mFile) std::fclose(mFile);
}

std::shared_ptr<BinaryStream> BinaryStream::Open(const FolderItem& file, bool readWrite) {
  if (!file.Exists()) throw IOException(Failure(file, ENOENT));
  if (file.Directory()) throw IOException(Failure(file, EISDIR));
  if (readWrite) {
    auto write = std::make_unique<AtomicWrite>(file.NativePath(), true);
    // Puts the position at the first byte of the temporary file, so reading starts there.
    std::rewind(write->File());
    return std::make_shared<BinaryStream>(nullptr, std::move(write));
  }
  std::FILE* f = std::fopen(file.NativePath().c_str(), "rb");
  if (!f) throw IOException(Failure(file, errno));
  return std::make_shared<BinaryStream>(f, nullptr);
}

std::shared_ptr<BinaryStream> BinaryStream::Create(const FolderItem& file, bool overwrite) {
  if (!overwrite && file.Exists()) throw IOException(Failure(file, EEXIST));
  return std::make_shared<BinaryStream>(nullptr, std::make_unique<AtomicWrite>(file.NativePath(), false));
}

std::FILE* BinaryStream::Stream() const {
  if (mWrite) {
    if (!mWrite->IsOpen()) throw IOException("The file is closed.");
    return mWrite->File();
  }
  if (!mFile) throw IOException("The file is closed.");
  return mFile;
}

void BinaryStream::Switch(bool toWrite) const {
  int op = toWrite ? 2 : 1;
  // Seeking zero from the current position keeps the position while meeting stdio's rule for a
  // read after a write or a write after a read.
  if (mLastOp && mLastOp != op) ::fseeko(Stream(), 0, SEEK_CUR);
  mLastOp = op;
}

std::string BinaryStream::Read(int64_t count) {
  std::FILE* f = Stream();
  if (count <= 0) return {};
  Switch(false);
  // The read is capped at the bytes left: at position 90 of 100, Read(50) asks for 10; at or past
  // the end it asks for none, and fread's count trims the string if fewer arrive.
  int64_t left = std::max<int64_t>(0, Length() - Position());
  std::string out(size_t(std::min(count, left)), '\0');
  out.resize(std::fread(out.data(), 1, out.size(), f));
  return out;
}

uint8_t BinaryStream::ReadByte() {
  std::string b = Read(1);
  return b.empty() ? 0 : uint8_t(b[0]);
}

void BinaryStream::Write(std::string_view bytes) {
  if (!mWrite) throw IOException("The file is open for reading only.");
  std::FILE* f = Stream();
  Switch(true);
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
    throw IOException("Could not write \"" + mWrite->TargetPath() + "\": " + std::strerror(errno));
}

void BinaryStream::WriteByte(uint8_t value) { Write(std::string_view(reinterpret_cast<const char*>(&value), 1)); }

int64_t BinaryStream::Position() const { return int64_t(::ftello(Stream())); }

void BinaryStream::Position(int64_t value) {
  ::fseeko(Stream(), off_t(std::max<int64_t>(0, value)), SEEK_SET);
  // After an explicit seek no direction change is pending, so the next access needs no extra seek.
  mLastOp = 0;
}

int64_t BinaryStream::Length() const {
  std::FILE* f = Stream();
  // Buffered writes are not in the file yet, and fstat would report the size without them.
  if (mLastOp == 2) std::fflush(f);
  struct stat st {};
  return ::fstat(::fileno(f), &st) == 0 ? int64_t(st.st_size) : 0;
}

void BinaryStream::Length(int64_t value) {
  if (!mWrite) throw IOException("The file is open for reading only.");
  std::FILE* f = Stream();
  // Buffered bytes go to the file before the cut, so they cannot be written after it and lengthen
  // the file again.
  std::fflush(f);
  if (::ftruncate(::fileno(f), off_t(std::max<int64_t>(0, value))) != 0)
    throw IOException("Could not write \"" + mWrite->TargetPath() + "\": " + std::strerror(errno));
}

void BinaryStream::Close() {
  if (mFile) std::fclose(mFile);
  mFile = nullptr;
  if (!mWrite) return;
  // Moving the write out first leaves the stream closed even when Commit raises, so later calls
  // report the file closed instead of committing twice.
  auto write = std::move(mWrite);
  write->Commit();
}
