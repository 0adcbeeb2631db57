// Records as XML and back: element names, order of columns, and merging by time stamp.
#include "StoreTesting.h"

#include "framework/Exceptions.h"
#include "framework/XmlDocument.h"

namespace {

using namespace StoreTesting;
using Trevast::DBObject;

// The plural class name makes its records serialize as Category elements.
class Categories : public DBObject {
public:
  static std::shared_ptr<Introspection::TypeInfo> GetTypeInfo() {
    static const auto type = DeclareRecordClass<Categories>("Categories");
    return type;
  }
};

class Note : public DBObject {
public:
  static std::shared_ptr<Introspection::TypeInfo> GetTypeInfo() {
    static const auto type = DeclareRecordClass<Note>("Note");
    return type;
  }
};

class XmlTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    Execute("CREATE TABLE Categories (ID INTEGER PRIMARY KEY, Title TEXT)");
    Execute("CREATE TABLE Note (ID INTEGER PRIMARY KEY, Body TEXT, timestamp REAL)");
    // 'a<b' must be escaped in the output, and widget 2 has an empty Name.
    Execute("INSERT INTO Widget (ID, Name, Size) VALUES (1, 'a<b', 2), (2, '', 3)");
    Execute("INSERT INTO Categories (ID, Title) VALUES (4, 'Tools')");
    // Stored time stamps of 100 and 500 are the values that incoming records are compared against.
    Execute("INSERT INTO Note (ID, Body, timestamp) VALUES (1, 'old', 100), (2, 'kept', 500)");
    DBObject::Factory()->AddClassToMap(Note::GetTypeInfo());
  }
  static std::string Markup(const XmlNode& node) { return node.ToString(); }
  int64_t NoteCount(const std::string& where) { return Count("SELECT COUNT(*) FROM Note WHERE " + where); }

  // Reads a container from text, as a document made elsewhere would arrive.
  XmlNode Container(const std::string& inner) {
    // The parsed document is kept in the fixture rather than a local, so it remains after
    // Container returns its element.
    mDocument = XmlDocument("<Note>" + inner + "</Note>");
    return mDocument.DocumentElement();
  }
  XmlDocument mDocument;
};

TEST_F(XmlTest, AnEmptyListGivesNilAndTouchesNothing) {
  XmlDocument doc;
  // An empty list with a nil parent returns nil and adds nothing to the document.
  EXPECT_FALSE(DBObject::Serialize({}, XmlNode(), &doc));
  EXPECT_EQ(doc.ChildCount(), 0);
}

TEST_F(XmlTest, AListBecomesAContainerOfRecordsWithTheKeyFirst) {
  XmlDocument doc;
  DBObject::Records widgets = {DBObject::New<Widget>(int64_t(1)), DBObject::New<Widget>(int64_t(2))};
  // With a nil parent, the container becomes the document element and is named after the class.
  // Each record lists ID first, then the other columns in table order, with < escaped.
  XmlNode container = DBObject::Serialize(widgets, XmlNode(), &doc);
  ASSERT_TRUE(container);
  EXPECT_EQ(Markup(container),
            "<Widget><Widget><ID>1</ID><Name>a&lt;b</Name><Size>2</Size><OwnerID></OwnerID></Widget>"
            "<Widget><ID>2</ID><Name></Name><Size>3</Size><OwnerID></OwnerID></Widget></Widget>");
  EXPECT_EQ(doc.DocumentElement(), container);
}

TEST_F(XmlTest, APluralClassNameGivesSingularRecordElements) {
  auto category = DBObject::New<Categories>(int64_t(4));
  XmlDocument doc;
  XmlNode root = doc.AppendChild(doc.CreateElement("root"));
  // Given a parent, the record element is appended under root.
  XmlNode element = category->Serialize(root, &doc);
  EXPECT_EQ(Markup(element), "<Category><ID>4</ID><Title>Tools</Title></Category>");
}

TEST_F(XmlTest, AColumnNameThatIsNoElementNameIsShownAndTheRecordEndsThere) {
  auto w = DBObject::New<Widget>(int64_t(1));
  // "2nd" starts with a digit and cannot be an element name. The record element stops before it,
  // keeps the columns it already has, and one dialog is shown.
  w->SetColumn("2nd", "x");
  XmlDocument doc;
  XmlNode element = w->Serialize(XmlNode(), &doc);
  ASSERT_TRUE(element);
  EXPECT_EQ(Markup(element), "<Widget><ID>1</ID><Name>a&lt;b</Name><Size>2</Size><OwnerID></OwnerID></Widget>");
  EXPECT_EQ(mDialogs.Messages().size(), 1u);
}

TEST_F(XmlTest, OnlyANewerTimeStampUpdatesAStoredRow) {
  const int64_t before = Count("SELECT COUNT(*) FROM Note");
  // Row 1 holds 100, and the incoming 200 is newer, so it is updated. Row 2 holds 500, the same
  // age, so it is kept. No row is added.
  DBObject::New<Note>()->Deserialize(Container(
      "<Note><ID>1</ID><Body>newer</Body><timestamp>200</timestamp></Note>"
      "<Note><ID>2</ID><Body>same age</Body><timestamp>500</timestamp></Note>"));
  EXPECT_EQ(NoteCount("ID = 1 AND Body = 'newer' AND timestamp = 200"), 1);
  EXPECT_EQ(NoteCount("ID = 2 AND Body = 'kept'"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Note"), before);
}

TEST_F(XmlTest, AnUnknownKeyInsertsANewRowUnderAFreshKey) {
  DBObject::New<Note>()->Deserialize(Container(
      "<Note><ID>50</ID><Body>fresh</Body><timestamp>10</timestamp></Note>"
      "<Note><ID>2</ID><Body></Body></Note>"));  // no time stamp: judged by the one before (10 < 500)
  // Key 50 has no row, so the record is inserted under the next free key, 3, and not under 50.
  EXPECT_EQ(NoteCount("Body = 'fresh' AND ID = 3"), 1);
  EXPECT_EQ(NoteCount("ID = 50"), 0);
  EXPECT_EQ(NoteCount("ID = 2 AND Body = 'kept'"), 1);
}

TEST_F(XmlTest, AnEmptyKeyElementStopsAfterTheEarlierRecordsWereWritten) {
  auto reader = DBObject::New<Note>();
  // The first record is written before the empty ID of the second raises NilObjectException.
  EXPECT_THROW(reader->Deserialize(Container("<Note><ID>1</ID><Body>first</Body><timestamp>300</timestamp></Note>"
                                             "<Note><ID></ID><Body>second</Body></Note>")),
               NilObjectException);
  EXPECT_EQ(NoteCount("ID = 1 AND Body = 'first'"), 1);
  reader->Deserialize(XmlNode());  // nil does nothing
}

TEST_F(XmlTest, RecordsWrittenAsXmlReadBackIntoAnotherTable) {
  Execute("INSERT INTO Note (ID, Body, timestamp) VALUES (7, 'It''s new', 900)");
  XmlDocument doc;
  XmlNode container = DBObject::Serialize({DBObject::New<Note>(int64_t(7))}, XmlNode(), &doc);
  // The row is made stale after serializing. Its time stamp of 1 is older than the 900 in the XML,
  // so reading the XML back restores the text, quote included.
  Execute("UPDATE Note SET Body = 'stale', timestamp = 1 WHERE ID = 7");
  XmlDocument reread(doc.ToString());
  DBObject::New<Note>()->Deserialize(reread.DocumentElement());
  EXPECT_EQ(NoteCount("ID = 7 AND Body = 'It''s new' AND timestamp = 900"), 1);
}

}  // namespace
