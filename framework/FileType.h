// The framework's FileType: a kind of file (name, extensions, Mac type and creator codes) that the
// program declares so that file dialogs can name it. Declaring is in-process only: a type is
// declared on its first conversion to text and withdrawn when a property changes or it is
// released. The Mac codes are kept but mean nothing on this platform.
#pragma once

#include "framework/Object.h"

#include <memory>
#include <string>
#include <vector>

class Picture;

class FileType : public Object {
public:
  FileType() = default;
  ~FileType() override;
  FileType(const FileType&) = delete;
  FileType& operator=(const FileType&) = delete;

  const std::string& Name() const { return mName; }
  void Name(const std::string& value);
  // One or more extensions with their leading ".", separated by ";" (".sql" or ".db;.sqlite").
  const std::string& Extensions() const { return mExtensions; }
  void Extensions(const std::string& value);
  const std::string& MacType() const { return mMacType; }
  void MacType(const std::string& value);
  const std::string& MacCreator() const { return mMacCreator; }
  void MacCreator(const std::string& value);
  const std::shared_ptr<Picture>& Icon() const { return mIcon; }
  void Icon(std::shared_ptr<Picture> value);

  // The conversion to text: declares the type (the first time after a change) and answers its name.
  std::string ToString();
  bool IsDeclared() const { return mDeclared; }

  // The dialog filter of this type, as "sql (*.sql)".
  std::string DialogFilter() const;

  // The declared types, in declaration order.
  static std::vector<const FileType*> DeclaredTypes();
  // The declared type of that name, ignoring letter case; nullptr when there is none.
  static const FileType* Find(const std::string& name);
  // The dialog filter for a filter text naming declared types, separated by ";" ("SQL" gives
  // "sql (*.sql)"); names that match no declared type are left out, and several are joined with ";;".
  static std::string DialogFilterFor(const std::string& typeNames);

private:
  void Withdraw();

  std::string mName;
  std::string mExtensions;
  std::string mMacType;
  std::string mMacCreator;
  std::shared_ptr<Picture> mIcon;
  bool mDeclared = false;
};
