/*
 * Builds the viewer on a QTextBrowser subclass whose every resource request goes to an
 * HTMLResources held in the viewer's state. A load runs through State: Open resolves the address,
 * Push adds a history entry, and Navigate either shows that entry's stored page or starts an
 * HTTPSocket fetch. Received then decodes the answer into the entry and shows it. SetPage replaces
 * the shown markup and tells HTMLResources which page now asks for resources. Arrived hands the
 * fetched resources to the document and either redraws the pictures where they stand or has
 * Rebuild build the same markup again.
 */
#include "framework/HTMLViewer.h"

#include "framework/HTMLNesting.h"
#include "framework/HTMLResources.h"
#include "framework/HTTPSocket.h"

#include <QScrollBar>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>
#include <vector>

namespace {

// Older entries are dropped beyond this many, with the pages they hold.
constexpr size_t kHistoryLimit = 50;

class Browser : public QTextBrowser {
public:
  // Every resource the document asks for is answered here, never left to the document, which
  // would read local files itself. The widget outlives its viewer for a moment (it is deleted
  // later), so the viewer takes the resources away when it goes.
  HTMLResources* resources = nullptr;
  QVariant loadResource(int type, const QUrl& name) override {
    // Once the viewer is gone, every request is answered blank.
    return resources ? resources->Resource(type, name) : HTMLResources::Blank(type);
  }
};

// Header names are compared without case and the first match wins. The result is "" when the
// header is absent.
std::string HeaderValue(const HTTPHeaders& headers, const std::string& name) {
  for (const auto& [key, value] : headers)
    if (QString::fromStdString(key).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) return value;
  return "";
}

QString Escaped(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

// A declared charset is used if Qt knows it. Otherwise HTML gets the decoder chosen from its own
// bytes, and anything left falls back to UTF-8.
QString Decoded(const std::string& body, const QString& charset, bool html) {
  QByteArray bytes = QByteArray::fromStdString(body);
  if (!charset.isEmpty()) {
    QStringDecoder decoder(charset.toLatin1().constData());
    if (decoder.isValid()) return decoder.decode(bytes);
  }
  if (html) {
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (decoder.isValid()) return decoder.decode(bytes);
  }
  return QString::fromUtf8(bytes);
}

QString ErrorPage(const std::string& url, const std::string& reason) {
  return "<html><body><h2>The page could not be shown</h2><p><b>" + Escaped(url) + "</b></p><p>" + Escaped(reason) +
         "</p></body></html>";
}

// A page too deep for the view: its text alone, a paragraph per line, under the note.
QString FlatPage(const QString& html) {
  QString page = "<html><body><p><i>" + QString(HTMLViewer::kTooDeepNote).toHtmlEscaped() + "</i></p>";
  const QString text = HTMLNesting::PlainText(html);  // the views below point into it
  // Empty lines are skipped, so each block of text becomes exactly one paragraph.
  for (QStringView line : QStringView(text).split('\n', Qt::SkipEmptyParts))
    page += "<p>" + line.toString().toHtmlEscaped() + "</p>";
  return page + "</body></html>";
}

QString LoadingPage(const std::string& url) {
  return "<html><body><p style=\"color:#808080\">Loading " + Escaped(url) + " \u2026</p></body></html>";
}

}  // namespace

struct HTMLViewer::State {
  struct Entry {
    std::string url;
    std::shared_ptr<const QString> page;  // nil until it has arrived; error pages are not kept
  };

  HTMLViewer& owner;
  Browser* browser;
  std::vector<Entry> history;
  // Index into history, valid whenever history is not empty.
  size_t current = 0;
  HTTPSocket socket;
  std::shared_ptr<const QString> shown;  // what the browser holds now
  bool loading = false;
  HTMLResources resources;

  State(HTMLViewer& o, Browser* b) : owner(o), browser(b) {}

  Entry* Current() { return history.empty() ? nullptr : &history[current]; }

  void Push(std::string url) {
    // Loading a new address drops every entry after the current one, as a browser does.
    if (!history.empty()) history.erase(history.begin() + std::ptrdiff_t(current) + 1, history.end());
    // An address that differs only in its fragment is the page already shown.
    std::shared_ptr<const QString> same;
    // Going from page#one to page#two reuses the stored page, so only the scroll position changes.
    if (Entry* now = Current(); now && now->page && WithoutFragment(now->url) == WithoutFragment(url)) same = now->page;
    history.push_back({std::move(url), same});
    // Past the limit the oldest entry goes, and current below becomes the last index.
    if (history.size() > kHistoryLimit) history.erase(history.begin());
    current = history.size() - 1;
    Navigate();
  }

  static std::string WithoutFragment(const std::string& url) {
    return QUrl(QString::fromStdString(url)).adjusted(QUrl::RemoveFragment).toString().toStdString();
  }

  void Navigate() {
    // Disconnecting drops any event still on its way from the previous load, so a late answer
    // cannot land on this entry.
    socket.Disconnect();
    loading = false;
    Entry& entry = history[current];
    if (entry.page) {
      Show(entry.page, entry.url);
      return;
    }
    // A loading note appears only when nothing is shown yet. Otherwise the old page stays until
    // the new one arrives.
    if (!shown) SetPage(nullptr, LoadingPage(entry.url), "");
    loading = true;
    socket.Timeout = owner.Timeout;
    socket.Deadline = owner.Deadline;
    socket.MaximumSize = owner.MaximumSize;
    // The fragment is never sent. Show scrolls to it once the page is there.
    socket.Get(WithoutFragment(entry.url));
  }

  // A page of the viewer's own (html) names no resources.
  void SetPage(std::shared_ptr<const QString> page, const QString& html, const std::string& url) {
    resources.Timeout = owner.Timeout;
    resources.Deadline = owner.Deadline;
    // The viewer's own pages pass "", so any resource they name stays blank.
    resources.ShowPage(page ? url : "");
    browser->document()->clear();  // with it the pictures given to the page before
    browser->setHtml(page ? *page : html);
    // Show compares this pointer to tell whether the page is already in the browser.
    shown = std::move(page);
  }

  // Pictures drawn in the text take their place when their lines are laid out again. Style sheets,
  // and pictures the markup gives as backgrounds, are read only while the page is built from its
  // markup, so it is built again, the reader kept at the same place in it.
  void Arrived(const std::vector<HTMLResources::Arrival>& arrivals) {
    QTextDocument* document = browser->document();
    QSet<QUrl> pictures;
    bool rebuild = false;
    for (const HTMLResources::Arrival& a : arrivals) {
      // Every resource is added first, whether its picture is redrawn or the page is rebuilt.
      document->addResource(a.type, a.name, a.value);
      if (a.type == QTextDocument::ImageResource)
        pictures.insert(a.name);
      else
        rebuild = true;
    }
    if (!rebuild) {
      std::vector<std::pair<int, int>> places;
      QSet<QUrl> drawn;
      // Finds every picture drawn in the text whose name arrived in this batch.
      for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
          QTextFragment fragment = it.fragment();
          QTextCharFormat format = fragment.charFormat();
          if (!format.isImageFormat()) continue;
          QUrl name = QUrl::fromEncoded(format.toImageFormat().name().toUtf8());
          if (!pictures.contains(name)) continue;
          places.emplace_back(fragment.position(), fragment.length());
          drawn.insert(name);
        }
      // An arrived picture not found in the text is used some other way, such as a background, so
      // the page is rebuilt. Two arrivals with only one of them drawn give 1 against 2 and force a
      // rebuild.
      rebuild = drawn.size() != pictures.size();
      if (!rebuild)
        for (auto [position, length] : places) document->markContentsDirty(position, length);
    }
    if (rebuild) Rebuild();
  }

  void Rebuild() {
    // The viewer's own pages are never rebuilt.
    if (!shown) return;
    QScrollBar* bar = browser->verticalScrollBar();
    QTextCursor selection = browser->textCursor();
    int anchor = selection.anchor(), position = selection.position();
    // The document position at the viewport's top-left corner, or -1 when the view is scrolled to
    // the very top.
    int top = bar->value() > 0 ? browser->cursorForPosition(QPoint(0, 0)).position() : -1;
    browser->setHtml(*shown);
    // characterCount includes the final paragraph separator, so count-1 is the last position. The
    // saved positions are clamped to it in case the rebuilt document is shorter.
    int last = std::max(0, browser->document()->characterCount() - 1);
    QTextCursor cursor(browser->document());
    cursor.setPosition(std::min(anchor, last));
    cursor.setPosition(std::min(position, last), QTextCursor::KeepAnchor);
    browser->setTextCursor(cursor);
    // The bar goes to 0 first, so the viewport top of the cursor below equals its distance from
    // the document's top, which is the value to scroll to.
    bar->setValue(0);
    if (top < 0) return;
    QTextCursor place(browser->document());
    place.setPosition(std::min(top, last));
    bar->setValue(browser->cursorRect(place).top());
  }

  void Show(const std::shared_ptr<const QString>& page, const std::string& url) {
    // The same stored page is not set again, so moving between fragments of one page only scrolls.
    if (page != shown) SetPage(page, {}, url);
    QString fragment = QUrl(QString::fromStdString(url)).fragment();
    if (fragment.isEmpty())
      browser->verticalScrollBar()->setValue(0);
    else
      browser->scrollToAnchor(fragment);
  }

  void ShowError(const std::string& reason) {
    loading = false;
    Entry& entry = history[current];
    SetPage(nullptr, ErrorPage(entry.url, reason), "");
  }

  void Received(int status, const HTTPHeaders& headers, const std::string& body) {
    loading = false;
    Entry& entry = history[current];
    // Error pages are not stored in the entry, so going back to it fetches again.
    if (status < 200 || status > 299) {
      ShowError("The server answered with status " + std::to_string(status) + ".");
      return;
    }
    // Links on a page that a redirect led to are relative to where it came from.
    if (!socket.AnswerURL().empty()) {
      QUrl answered(QString::fromStdString(socket.AnswerURL()));
      answered.setFragment(QUrl(QString::fromStdString(entry.url)).fragment());
      entry.url = answered.toString().toStdString();
    }
    QString type = QString::fromStdString(HeaderValue(headers, "Content-Type")).trimmed();
    QString mime = type.section(';', 0, 0).trimmed().toLower();
    QString charset;
    // For text/html; charset="UTF-8" the charset becomes UTF-8, quotes and blanks removed.
    for (const QString& part : type.split(';'))
      if (part.trimmed().startsWith("charset=", Qt::CaseInsensitive))
        charset = part.trimmed().mid(8).remove('"').trimmed();
    // An answer with no type is taken as HTML.
    bool html = mime.isEmpty() || mime == "text/html" || mime == "application/xhtml+xml";
    if (!html && mime != "text/plain") {
      ShowError("This kind of page cannot be shown here (" + mime.toStdString() + ").");
      return;
    }
    QString text = Decoded(body, charset, html);
    if (!html)
      text = "<pre>" + text.toHtmlEscaped() + "</pre>";
    else if (HTMLNesting::TooDeep(text))
      text = FlatPage(text);
    // Stored in the entry, so going back and forward show it without asking the server.
    entry.page = std::make_shared<const QString>(std::move(text));
    Show(entry.page, entry.url);
  }

  // A relative address is taken from the current entry.
  void Open(const QUrl& address) {
    Entry* now = Current();
    // The base is the current entry's address, which is where a redirect actually led.
    QUrl target = now && address.isRelative() ? QUrl(QString::fromStdString(now->url)).resolved(address) : address;
    Push(target.toString().toStdString());
  }
};

HTMLViewer::HTMLViewer(ControlHost host) : Control(host, new Browser) {
  auto* browser = static_cast<Browser*>(NativeWidget());
  browser->setOpenLinks(false);
  browser->setOpenExternalLinks(false);
  browser->setReadOnly(true);
  mState = std::make_unique<State>(*this, browser);
  State* state = mState.get();
  browser->resources = &state->resources;
  // The handlers capture the state pointer, which lives as long as the viewer.
  state->resources.Arrived = [state](const std::vector<HTMLResources::Arrival>& arrivals) { state->Arrived(arrivals); };
  QObject::connect(browser, &QTextBrowser::anchorClicked, [state](const QUrl& link) {
    Unhandled::RunGuarded([&] { state->Open(link); });
  });
  state->socket.PageReceived = [state](const std::string&, int status, const HTTPHeaders& headers,
                                       const std::string& body) { state->Received(status, headers, body); };
  state->socket.Error = [this, state](int code, const std::string& message) {
    if (code == HTTPSocket::TooLarge)
      state->ShowError("The page is larger than " + HTTPSocket::SizeText(MaximumSize) + " and was not read.");
    else
      state->ShowError(message);
  };
}

HTMLViewer::~HTMLViewer() {
  // Disconnecting first keeps a posted answer from reaching a state that is being destroyed.
  mState->socket.Disconnect();
  static_cast<Browser*>(NativeWidget())->resources = nullptr;
}

void HTMLViewer::LoadURL(const std::string& url) { mState->Open(QUrl(QString::fromStdString(url))); }

void HTMLViewer::GoBack() {
  if (!CanGoBack()) return;
  --mState->current;
  // Navigate shows the stored page, or fetches again when the entry has none.
  mState->Navigate();
}

void HTMLViewer::GoForward() {
  if (!CanGoForward()) return;
  ++mState->current;
  mState->Navigate();
}

bool HTMLViewer::CanGoBack() const { return !mState->history.empty() && mState->current > 0; }
// On an empty history this is false, since current is 0.
bool HTMLViewer::CanGoForward() const { return mState->current + 1 < mState->history.size(); }

std::string HTMLViewer::URL() const {
  const State::Entry* now = mState->Current();
  return now ? now->url : "";
}

bool HTMLViewer::IsLoading() const { return mState->loading; }
std::string HTMLViewer::Text() const { return mState->browser->toPlainText().toStdString(); }
std::string HTMLViewer::SelectedText() const { return mState->browser->textCursor().selectedText().toStdString(); }
void HTMLViewer::Copy() { mState->browser->copy(); }
void HTMLViewer::SelectAll() { mState->browser->selectAll(); }
