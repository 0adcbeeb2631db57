// The desktop entry and the MIME package made from the document-type table.
#include "app/DesktopFiles.h"
#include "framework/FileType.h"
#include "framework/XmlDocument.h"
#include "prefs/ProjectFileTypes.h"

#include <gtest/gtest.h>
#include <map>

namespace {

class DesktopFilesTest : public ::testing::Test {
protected:
  // The document-type table is filled before each test because the tests read the package, the
  // entry and DeclaredTypes from it; TearDown releases it so no test sees another's types.
  void SetUp() override { ProjectFileTypes::Initialize(); }
  void TearDown() override { ProjectFileTypes::Release(); }
};

}  // namespace

TEST_F(DesktopFilesTest, TheMimePackageDeclaresEachDocumentTypeWithItsExtension) {
  XmlDocument doc;
  doc.LoadXml(DesktopFiles::MimePackage());
  XmlNode root = doc.DocumentElement();
  EXPECT_EQ(root.Name(), "mime-info");
  EXPECT_EQ(root.GetAttribute("xmlns"), "http://www.freedesktop.org/standards/shared-mime-info");
  std::map<std::string, std::pair<std::string, std::string>> declared;  // type -> parent, glob
  // Every child of the root must be a mime-type element. The last sub-class-of and glob seen are
  // kept, and a type declared twice keeps only its last entry, so the comparison below fails on a
  // missing, extra or changed type.
  for (int i = 0; i < root.ChildCount(); ++i) {
    XmlNode type = root.Child(i);
    ASSERT_EQ(type.Name(), "mime-type");
    std::string parent, glob;
    for (int j = 0; j < type.ChildCount(); ++j) {
      XmlNode part = type.Child(j);
      if (part.Name() == "sub-class-of") parent = part.GetAttribute("type");
      if (part.Name() == "glob") glob = part.GetAttribute("pattern");
    }
    declared[type.GetAttribute("type")] = {parent, glob};
  }
  using P = std::pair<std::string, std::string>;
  // Eight types: the SQL script derives from text/x-sql, each database extension from
  // application/vnd.sqlite3.
  EXPECT_EQ(declared, (std::map<std::string, P>{
                          {"text/x-orvane-sql", P{"text/x-sql", "*.sql"}},
                          {"application/x-orvane-sqlitedb", P{"application/vnd.sqlite3", "*.sqlitedb"}},
                          {"application/x-orvane-sqlite", P{"application/vnd.sqlite3", "*.sqlite"}},
                          {"application/x-orvane-db", P{"application/vnd.sqlite3", "*.db"}},
                          {"application/x-orvane-rdb", P{"application/vnd.sqlite3", "*.rdb"}},
                          {"application/x-orvane-rsd", P{"application/vnd.sqlite3", "*.rsd"}},
                          {"application/x-orvane-sdb", P{"application/vnd.sqlite3", "*.sdb"}},
                          {"application/x-orvane-sqlite3", P{"application/vnd.sqlite3", "*.sqlite3"}},
                      }));
}

TEST_F(DesktopFilesTest, TheDesktopEntryStartsTheProgramWithFilesOfEveryType) {
  std::string entry = DesktopFiles::DesktopEntry();
  // rfind from position 0 answers 0 only when the entry begins with this header line.
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  // Each key is searched with a newline on both sides, so it must stand as a whole line.
  for (const char* line : {"\nType=Application\n", "\nName=Orvane\n", "\nExec=orvane %F\n", "\nIcon=orvane\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  std::string types;
  for (const FileType* type : FileType::DeclaredTypes()) types += DesktopFiles::MimeTypeFor(*type) + ";";
  // The types appear in DeclaredTypes order, each with its semicolon, and the generic SQLite type
  // comes last; two types a and b give MimeType=a;b;application/vnd.sqlite3;.
  EXPECT_NE(entry.find("\nMimeType=" + types + "application/vnd.sqlite3;\n"), std::string::npos) << entry;
}
