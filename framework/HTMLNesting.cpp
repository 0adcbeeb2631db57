/*
 * Tokenizes HTML with Scanner and replays the tokens in one of two ways. TooDeep pushes start tags
 * onto an OpenElements stack, with implied-end rules for paragraphs, list items, table parts and
 * options. It reports true as soon as the stack's depth exceeds kElementLimit or its open tables
 * exceed kTableLimit. PlainText decodes text, collapses white space, starts a new line at block
 * tags, separates cells with a space and drops hidden script, style and title text.
 */
#include "framework/HTMLNesting.h"

#include <QSet>
#include <initializer_list>
#include <vector>

namespace {

struct Token {
  enum Kind { Text, Hidden, Start, End } kind = Text;
  // A view into the scanned string, valid only while that string lives.
  QStringView text;  // Text and Hidden
  QString name;      // Start and End, in lower case
  bool selfClosing = false;
};

// Walks markup as start tags, end tags and the text between them; comments and declarations are
// passed over, and the contents of scripts, style sheets and the title come as hidden text.
class Scanner {
public:
  explicit Scanner(const QString& html) : mHtml(html) {}

  // After a script, style or title start tag, everything up to "</name" (case-insensitive) comes
  // as one Hidden token, even if it contains "<".
  bool Next(Token& token) {
    const qsizetype size = mHtml.size();
    while (mAt < size) {
      token = Token();
      if (!mHiddenUntil.isEmpty()) {
        qsizetype end = mHtml.indexOf("</" + mHiddenUntil, mAt, Qt::CaseInsensitive);
        if (end < 0) end = size;
        token.kind = Token::Hidden;
        token.text = QStringView(mHtml).mid(mAt, end - mAt);
        mAt = end;
        mHiddenUntil.clear();
        return true;
      }
      if (mHtml[mAt] != '<') {
        qsizetype end = mHtml.indexOf('<', mAt);
        if (end < 0) end = size;
        token.text = QStringView(mHtml).mid(mAt, end - mAt);
        mAt = end;
        return true;
      }
      QChar next = mAt + 1 < size ? mHtml[mAt + 1] : QChar();
      if (QStringView(mHtml).mid(mAt, 4) == u"<!--") {
        qsizetype end = mHtml.indexOf("-->", mAt + 4);
        // An unterminated comment skips the rest of the input.
        mAt = end < 0 ? size : end + 3;
        continue;
      }
      if (next == '!' || next == '?') {
        qsizetype end = mHtml.indexOf('>', mAt);
        mAt = end < 0 ? size : end + 1;
        continue;
      }
      bool closing = next == '/';
      qsizetype nameStart = mAt + (closing ? 2 : 1);
      // A "<" not followed by an ASCII letter, as in "a < b", comes back as one-character text.
      if (nameStart >= size || !IsAsciiLetter(mHtml[nameStart])) {
        token.text = QStringView(mHtml).mid(mAt, 1);  // a "<" that starts no tag is text
        ++mAt;
        return true;
      }
      qsizetype nameEnd = nameStart;
      while (nameEnd < size && (mHtml[nameEnd].isLetterOrNumber() || mHtml[nameEnd] == '-')) ++nameEnd;
      token.kind = closing ? Token::End : Token::Start;
      token.name = mHtml.mid(nameStart, nameEnd - nameStart).toLower();
      mAt = TagEnd(nameEnd, token.selfClosing);
      // A self-closing script, style or title hides nothing.
      if (token.kind == Token::Start && !token.selfClosing &&
          (token.name == u"script" || token.name == u"style" || token.name == u"title"))
        mHiddenUntil = token.name;
      return true;
    }
    return false;
  }

private:
  static bool IsAsciiLetter(QChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

  // Just past the tag's ">", skipping quoted attribute values.
  qsizetype TagEnd(qsizetype at, bool& selfClosing) const {
    QChar quote;
    // A ">" inside a quoted value does not end the tag; an unterminated tag runs to the end of the
    // input.
    for (const qsizetype size = mHtml.size(); at < size; ++at) {
      QChar c = mHtml[at];
      if (!quote.isNull()) {
        if (c == quote) quote = QChar();
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        selfClosing = at > 0 && mHtml[at - 1] == '/';
        return at + 1;
      }
    }
    return at;
  }

  // Held by reference: the scanned string must outlive the scanner.
  const QString& mHtml;
  qsizetype mAt = 0;
  QString mHiddenUntil;
};

bool OneOf(const QString& name, std::initializer_list<const char16_t*> names) {
  for (const char16_t* n : names)
    if (name == QStringView(n)) return true;
  return false;
}

// Elements that have no end tag, so they are never pushed.
bool IsVoid(const QString& name) {
  static const QSet<QString> names{"area", "base", "br",    "col",   "embed", "hr",     "img",
                                   "input", "link", "meta", "param", "source", "track", "wbr"};
  return names.contains(name);
}

// The blocks whose start ends an open paragraph.
bool EndsParagraph(const QString& name) {
  static const QSet<QString> names{"address", "article", "aside", "blockquote", "center", "details", "dir",
                                   "div",     "dl",      "dd",    "dt",         "fieldset", "figure", "footer",
                                   "form",    "h1",      "h2",    "h3",         "h4",     "h5",      "h6",
                                   "header",  "hr",      "li",    "main",       "menu",   "nav",     "ol",
                                   "p",       "pre",     "section", "table",    "ul"};
  return names.contains(name);
}

// The elements open at one point of the page, innermost last.
class OpenElements {
public:
  void Push(const QString& name) {
    mNames.push_back(name);
    if (name == u"table") ++mTables;
  }
  // Ends the innermost open element named in names, with everything inside it, unless an element
  // named in bounds is met first.
  void CloseNearest(std::initializer_list<const char16_t*> names, std::initializer_list<const char16_t*> bounds) {
    // With html, body, p, span open, a div start pops p and span; with p, table, td open, td is
    // met first and p stays open.
    for (size_t i = mNames.size(); i-- > 0;) {
      if (OneOf(mNames[i], names)) return PopTo(i);
      if (OneOf(mNames[i], bounds)) return;
    }
  }
  // An end tag ends the innermost open element of its name; one that matches none is ignored.
  void End(const QString& name) {
    // A matching end tag pops everything inside it too: </div> over div, b, i removes all three.
    for (size_t i = mNames.size(); i-- > 0;)
      if (mNames[i] == name) return PopTo(i);
  }
  size_t Depth() const { return mNames.size(); }
  int Tables() const { return mTables; }

private:
  void PopTo(size_t index) {
    while (mNames.size() > index) {
      // Keeps mTables in step with the tables on the stack.
      if (mNames.back() == u"table") --mTables;
      mNames.pop_back();
    }
  }

  std::vector<QString> mNames;
  int mTables = 0;
};

void StartElement(OpenElements& open, const QString& name) {
  if (EndsParagraph(name))
    open.CloseNearest({u"p"}, {u"table", u"td", u"th", u"caption", u"button", u"object", u"applet", u"marquee",
                               u"template"});
  // Implied ends: a new li ends the previous one in the same list, a td or th ends the open cell
  // of the row, and so on, each stopped at its container.
  if (name == u"li") open.CloseNearest({u"li"}, {u"ul", u"ol", u"menu", u"table", u"td", u"th"});
  else if (name == u"dt" || name == u"dd") open.CloseNearest({u"dt", u"dd"}, {u"dl", u"table", u"td", u"th"});
  else if (name == u"td" || name == u"th") open.CloseNearest({u"td", u"th"}, {u"tr", u"table"});
  else if (name == u"tr") open.CloseNearest({u"tr"}, {u"table"});
  else if (OneOf(name, {u"thead", u"tbody", u"tfoot"})) open.CloseNearest({u"thead", u"tbody", u"tfoot"}, {u"table"});
  else if (name == u"option") open.CloseNearest({u"option"}, {u"select", u"datalist"});
  open.Push(name);
}

// The text with "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;" and numeric references
// decoded; any other reference is left as it is.
QString Decoded(QStringView text) {
  if (!text.contains('&')) return text.toString();
  static const std::pair<const char16_t*, char16_t> named[] = {{u"amp", '&'},   {u"lt", '<'},   {u"gt", '>'},
                                                               {u"quot", '"'},  {u"apos", '\''}, {u"nbsp", 0xA0}};
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    qsizetype semicolon = text[i] == '&' ? text.indexOf(';', i) : -1;
    // A reference needs a name of 1 to 9 characters before the semicolon.
    if (semicolon > i + 1 && semicolon - i <= 10) {
      QStringView name = text.mid(i + 1, semicolon - i - 1);
      char32_t code = 0;
      if (name.startsWith('#')) {
        bool ok = false;
        uint value = name.startsWith(u"#x", Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok);
        // Zero, values beyond 0x10FFFF and surrogate codes are not decoded and stay as written.
        if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) code = value;
      } else {
        for (const auto& [n, c] : named)
          if (name == QStringView(n)) code = c;
      }
      if (code) {
        out += QString::fromUcs4(&code, 1);
        // Scanning resumes after the semicolon, so "&amp;lt;" gives "&lt;" and is not decoded
        // twice.
        i = semicolon;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

namespace HTMLNesting {

bool TooDeep(const QString& html) {
  Scanner scanner(html);
  OpenElements open;
  Token token;
  while (scanner.Next(token)) {
    if (token.kind == Token::End) {
      open.End(token.name);
    } else if (token.kind == Token::Start && !token.selfClosing && !IsVoid(token.name)) {
      StartElement(open, token.name);
      // Checked after each push, so the scan stops at the first element over a limit.
      if (open.Depth() > size_t(kElementLimit) || open.Tables() > kTableLimit) return true;
    }
  }
  return false;
}

QString PlainText(const QString& html) {
  static const QSet<QString> blocks{"br", "caption", "dd", "div", "dl", "dt", "h1", "h2", "h3", "h4", "h5", "h6",
                                    "hr", "li", "ol", "p", "pre", "table", "tr", "ul", "blockquote", "section"};
  QString out;
  Scanner scanner(html);
  Token token;
  // Trailing spaces are dropped and one newline added, unless the output is empty or already ends
  // in a line, so adjacent blocks never leave blank lines.
  auto lineEnd = [&out] {
    while (out.endsWith(' ')) out.chop(1);
    if (!out.isEmpty() && !out.endsWith('\n')) out += '\n';
  };
  while (scanner.Next(token)) {
    if (token.kind == Token::Text) {
      for (QChar c : Decoded(token.text)) {
        // A run of white space becomes one space and none at line start; a no-break space is kept
        // as text.
        bool blank = c.isSpace() && c != QChar(0xA0);
        if (!blank)
          out += c;
        else if (!out.isEmpty() && !out.endsWith(' ') && !out.endsWith('\n'))
          out += ' ';
      }
    } else if ((token.kind == Token::Start || token.kind == Token::End) && blocks.contains(token.name)) {
      lineEnd();
    } else if (token.kind == Token::Start && (token.name == u"td" || token.name == u"th")) {
      if (!out.isEmpty() && !out.endsWith(' ') && !out.endsWith('\n')) out += ' ';
    }
  }
  return out.trimmed();
}

}  // namespace HTMLNesting
