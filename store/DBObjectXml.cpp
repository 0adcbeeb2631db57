// Trevast::DBObject: records as XML elements (Serialize) and merging newer records from such
// elements back into the table (Deserialize).
#include "store/DBObject.h"

#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/Numbers.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "framework/XmlDocument.h"
#include "store/DBConnection.h"
#include "store/DBObjectFactory.h"

namespace Trevast {

namespace {
// With a null parent, the node is appended at the top of the document.
XmlNode AppendTo(const XmlNode& parent, const XmlDocument& document, const XmlNode& child) {
  return parent ? parent.AppendChild(child) : document.AppendChild(child);
}

void AppendColumn(const XmlNode& record, const XmlDocument& document, const std::string& name,
                  const std::string& text) {
  auto element = record.AppendChild(document.CreateElement(name));
  element.AppendChild(document.CreateTextNode(text));
}

// An element with no child node gives an empty string.
std::string FirstChildText(const XmlNode& element) {
  auto first = element.FirstChild();
  return first ? first.Value() : std::string();
}
}  // namespace

XmlNode DBObject::Serialize(const XmlNode& parent, const XmlDocument* document) {
  // With no document given, the nodes are made in a new XmlDocument.
  const XmlDocument doc = document ? *document : XmlDocument();
  XmlNode record;
  try {
    // The element is named by the singular of the table, so a row of "Categories" becomes a
    // "Category" element.
    record = AppendTo(parent, doc, doc.CreateElement(SingularizeName()));
    const std::string key = PrimaryKey();
    // The key is written first, then the other columns in ColumnNames order, each as an element
    // holding its text.
    AppendColumn(record, doc, key, GetColumn(key).StringValue());
    for (const auto& name : ColumnNames()) {
      if (TextEquals(name, key)) continue;
      AppendColumn(record, doc, name, GetColumn(name).StringValue());
      Thread::YieldPoint();
    }
  } catch (const XmlException& e) {
    // After an XmlException the message is shown, and the returned node may be null or only partly
    // filled.
    MsgBox(e.Message);
  }
  return record;
}

XmlNode DBObject::Serialize(const Records& records, const XmlNode& parent, const XmlDocument* document) {
  // An empty list appends nothing and answers a null node.
  if (records.empty()) return XmlNode();
  const XmlDocument doc = document ? *document : XmlDocument();
  // The container is named after the first record's table, and every record is appended under it
  // in the same document.
  XmlNode container = AppendTo(parent, doc, doc.CreateElement(Ref<DBObject>(records.front())->TableName()));
  try {
    for (const auto& record : records) {
      Ref<DBObject>(record)->Serialize(container, &doc);
      Thread::YieldPoint();
    }
  } catch (const XmlException& e) {
    MsgBox(e.Message);
  }
  return container;
}

void DBObject::Deserialize(const XmlNode& container) {
  if (!container) return;
  const std::string key = PrimaryKey();
  int64_t id = 0;
  double stamp = 0;
  const int count = container.ChildCount();
  for (int i = 0; i < count; ++i) {
    XmlNode element = container.Child(i);
    const int columns = element.ChildCount();
    for (int c = 0; c < columns; ++c) {
      XmlNode child = element.Child(c);
      // The stamp is read from an element named "timestamp", whatever TimeStamp() answers.
      if (TextEquals(child.Name(), "timestamp")) {
        stamp = Numbers::Val(FirstChildText(child));
      } else if (TextEquals(child.Name(), key)) {
        // A key element without text cannot name a row.
        if (!child.FirstChild()) throw NilObjectException();
        // The key text is read as a number and converted by RealToInt64, so "42" gives id 42.
        id = Numbers::RealToInt64(Numbers::Val(child.FirstChild().Value()));
      }
      Thread::YieldPoint();
    }
    // Loads the row with that id through the factory, under this record's table name.
    Ref<DBObject> record = RequireFactory()->CreateNewInstance(TableName(), id, mDatabaseConnection.shared());
    // Only a newer element is merged. For example, a stored stamp of 10.5 and an incoming 12
    // overwrite the row, while an equal or older stamp leaves it alone.
    if (Numbers::Val(record->GetColumn("timestamp").StringValue()) < stamp) {
      for (int c = 0; c < columns; ++c) {
        XmlNode child = element.Child(c);
        // Every child element, the key and the timestamp included, is set as a column holding its
        // text.
        record->SetColumn(child.Name(), FirstChildText(child));
        Thread::YieldPoint();
      }
      // Save's answer is not checked here; a failed save shows its own message box.
      record->Save();
    }
    Thread::YieldPoint();
  }
}

}  // namespace Trevast
