/*
 * Keeps an in-process list of declared FileType objects and builds file-dialog filter text from
 * it. A type joins the list on its first ToString call and leaves it whenever a setter changes it
 * or it is destroyed, so Find and DialogFilterFor only see types declared in their current state.
 */
#include "framework/FileType.h"

#include "framework/Strings.h"
#include "framework/TextCompare.h"

#include <algorithm>

namespace {

// Declared types in declaration order; a type removes itself before it goes away.
std::vector<const FileType*>& Registry() {
  // Holds pointers only, without ownership; the destructor's Withdraw keeps a destroyed type from
  // staying listed.
  static std::vector<const FileType*> registry;
  return registry;
}

}  // namespace

FileType::~FileType() { Withdraw(); }

void FileType::Withdraw() {
  if (!mDeclared) return;
  auto& registry = Registry();
  registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
  mDeclared = false;
}

void FileType::Name(const std::string& value) {
  Withdraw();
  mName = value;
}

void FileType::Extensions(const std::string& value) {
  Withdraw();
  mExtensions = value;
}

void FileType::MacType(const std::string& value) {
  Withdraw();
  mMacType = value;
}

void FileType::MacCreator(const std::string& value) {
  Withdraw();
  mMacCreator = value;
}

void FileType::Icon(std::shared_ptr<Picture> value) {
  Withdraw();
  mIcon = std::move(value);
}

std::string FileType::ToString() {
  // Only the first call after a change adds the pointer, so the list never holds one type twice.
  if (!mDeclared) {
    Registry().push_back(this);
    mDeclared = true;
  }
  return mName;
}

std::string FileType::DialogFilter() const {
  std::vector<std::string> patterns;
  for (const std::string& ext : Split(mExtensions, ";")) {
    std::string e = Trim(ext);
    if (e.empty()) continue;
    // Pieces are trimmed and empty ones skipped: ".db; sqlite;" gives "*.db *.sqlite".
    patterns.push_back(e[0] == '.' ? "*" + e : "*." + e);
  }
  if (patterns.empty()) patterns.push_back("*");
  return mName + " (" + Join(patterns, " ") + ")";
}

std::vector<const FileType*> FileType::DeclaredTypes() { return Registry(); }

const FileType* FileType::Find(const std::string& name) {
  // When two declared types share a name, the one declared first is found.
  for (const FileType* type : Registry())
    if (TextEquals(type->Name(), name)) return type;
  return nullptr;
}

std::string FileType::DialogFilterFor(const std::string& typeNames) {
  std::vector<std::string> filters;
  for (const std::string& name : Split(typeNames, ";")) {
    if (const FileType* type = Find(Trim(name))) filters.push_back(type->DialogFilter());
  }
  return Join(filters, ";;");
}
