// HTMLResources: the pictures and style sheets named by the page an HTMLViewer shows, fetched over
// HTTPS from the page's own site (its host and port) while the page is already on screen, each
// within a bound of its own. Whatever else a page names (another site, plain http, a local file)
// stays blank: nothing here ever reads a local file. What arrived for pages shown before is kept
// for a while, so that going back to one does not fetch its pictures again. Used by HTMLViewer only.
#pragma once

#include <QUrl>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HTMLResources {
public:
  // A picture: at most this many bytes, and when decoded at most this many pixels on a side and in all.
  static constexpr int64_t kPictureMaximumSize = int64_t(1) << 20;
  static constexpr int kPictureMaximumSide = 4096;
  static constexpr int64_t kPictureMaximumPixels = int64_t(4) << 20;
  // A style sheet: at most this many bytes.
  static constexpr int64_t kStyleSheetMaximumSize = int64_t(256) << 10;
  // What one page may have: this many resources in all, this many fetched at a time, and this many
  // bytes of decoded pictures. What comes beyond stays blank.
  static constexpr int kPageLimit = 100;
  static constexpr int kAtOnce = 4;
  static constexpr int64_t kPagePictureBytes = int64_t(64) << 20;
  // What is kept of the pages shown before, the least recently used going first.
  static constexpr int64_t kKeptBytes = int64_t(32) << 20;

  struct Arrival {
    int type;  // a QTextDocument::ResourceType
    QUrl name; // as the document asked for it
    QVariant value;
  };

  HTMLResources();
  ~HTMLResources();
  HTMLResources(const HTMLResources&) = delete;
  HTMLResources& operator=(const HTMLResources&) = delete;

  // For each fetch, as HTTPSocket takes them. Read when a fetch starts.
  int Timeout = 30;
  double Deadline = 120;

  // The page the document asks for resources from now on, by the address it came from; "" for a
  // page that names none (the viewer's own). The fetches of the page before end.
  void ShowPage(const std::string& url);
  // What the document is to use for a resource it names: the picture or style sheet once it has
  // arrived, else a blank one. The first time, its fetch starts when it may be fetched at all. A
  // data: address is the resource itself, taken within the same bounds.
  QVariant Resource(int type, const QUrl& name);
  // Raised from the event loop, shortly after the first of them, with what arrived since the last
  // time: one entry for each name the document asked for it by.
  std::function<void(const std::vector<Arrival>&)> Arrived;

  // What stands for a resource that is not there: a transparent pixel for a picture (never an
  // empty answer, which would send the document to the file system itself).
  static QVariant Blank(int type);

  struct State;  // framework only

private:
  std::unique_ptr<State> mState;
};
