// HTMLViewer: the framework's web view, a read-only rich-text browser over QTextBrowser that
// fetches its pages itself with HTTPSocket, never blocking the event loop. It keeps its own
// back-and-forward history, follows links relative to the page shown, and shows a short error
// page with the reason when a page cannot be had. It loads https addresses only and runs no
// scripts. A page shows at once; the pictures and style sheets it names on its own site come after
// it (HTMLResources.h), and it never reads a local file on a page's behalf. A page longer than
// MaximumSize is not read, and one whose markup nests too deeply is shown as plain text, so that no
// page holds the event loop for long. Used by the help window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/Control.h"

class HTMLViewer : public Control {
public:
  explicit HTMLViewer(ControlHost host);
  ~HTMLViewer() override;

  // Starts loading the page and makes it the newest history entry, dropping any entries after the
  // current one; a relative address is taken from the page shown. Returns at once: the page
  // replaces the one shown when it has arrived. A load still running is abandoned.
  void LoadURL(const std::string& url);
  // Move through the history; nothing at either end. A page already fetched is shown again as it
  // was, without asking the server.
  void GoBack();
  void GoForward();
  bool CanGoBack() const;
  bool CanGoForward() const;
  // The address of the current history entry; "" before the first LoadURL.
  std::string URL() const;
  bool IsLoading() const;
  // What the view shows, as plain text, and the part of it selected.
  std::string Text() const;
  std::string SelectedText() const;
  void Copy();
  void SelectAll();

  // Seconds without data after which a load fails, and the longest a load may take (0: no limit);
  // each picture and style sheet a page names is fetched within the same.
  int Timeout = 30;
  double Deadline = 120;
  // The longest page that is read, in bytes.
  int64_t MaximumSize = int64_t(2) << 20;

  // What a page nested too deeply shows above its text.
  static constexpr const char* kTooDeepNote =
      "This page nests its markup too deeply to be shown as it was written. Here is its text.";

  struct State;  // framework only

private:
  std::unique_ptr<State> mState;
};
