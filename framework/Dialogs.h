// The one dialog service: message boxes, message dialogs with buttons, and the open and save file
// choosers all go through Dialogs::Show. In the program it shows real Qt dialogs (a sheet is a
// window-modal dialog over its window, anything else application-modal); tests install a
// DialogResponder that records each request and answers it. Nothing else may open a dialog.
#pragma once

#include <memory>
#include <string>

class FolderItem;
class QFileDialog;
class Window;

// What the program asked to show; a responder sees exactly this.
struct DialogRequest {
  enum class Kind { MessageBox, MessageDialog, OpenFile, SaveFile };
  // The picture beside a message: a success is told with Information.
  enum class Icon { None, Information, Warning };
  Kind kind = Kind::MessageBox;
  Icon icon = Icon::None;
  Window* parent = nullptr;  // shown as a sheet of this window; nullptr: application-modal
  std::string title;
  std::string message;
  std::string explanation;
  // Message dialogs: the captions of the visible buttons; "" for a hidden one.
  std::string actionCaption;
  std::string cancelCaption;
  std::string alternateCaption;
  // File choosers: the declared file-type names to offer ("" for any file) and the suggested name.
  std::string filter;
  std::string suggestedName;
  std::shared_ptr<FolderItem> initialFolder;
};

struct DialogAnswer {
  enum class Button { Action, Cancel, Alternate };
  Button button = Button::Action;
  std::shared_ptr<FolderItem> file;  // the chosen file; nullptr when the chooser was cancelled
};

namespace Dialogs {
// Shows the dialog and waits for the answer. Without a display (the offscreen platform) and
// without a responder nothing can answer: the request is written to stderr and answered with
// the cancel button and no file, so a forgotten responder never hangs a test.
DialogAnswer Show(const DialogRequest& request);
// The file chooser a request shows, as the program shows it, not shown yet (framework and tests).
// It lists folders with the icons and kinds a file's name gives, never reading a file it lists.
std::unique_ptr<QFileDialog> MakeChooser(const DialogRequest& request);
}  // namespace Dialogs

// An application-modal message box with the text and one OK button; no icon unless given.
void MsgBox(const std::string& text, DialogRequest::Icon icon = DialogRequest::Icon::None);

struct MessageDialogButton {
  std::string Caption;
  bool Visible = true;
};

// A message with an explanation and up to three buttons; the Show calls answer the button pressed.
class MessageDialog {
public:
  DialogRequest::Icon Icon = DialogRequest::Icon::Warning;
  std::string Title;
  std::string Message;
  std::string Explanation;
  MessageDialogButton ActionButton{"OK", true};
  MessageDialogButton CancelButton{"Cancel", false};
  MessageDialogButton AlternateActionButton{"Don't Save", false};

  MessageDialogButton* ShowModal() { return Show(nullptr); }
  MessageDialogButton* ShowModalWithin(Window& parent) { return Show(&parent); }

private:
  MessageDialogButton* Show(Window* parent);
};

// The open-file chooser; answers the chosen file or nil.
class OpenDialog {
public:
  std::string Title;
  std::string Filter;  // declared file-type names separated by ";"; "" offers every file
  std::shared_ptr<FolderItem> InitialDirectory;

  std::shared_ptr<FolderItem> ShowModal() { return Show(nullptr); }
  std::shared_ptr<FolderItem> ShowModalWithin(Window& parent) { return Show(&parent); }

private:
  std::shared_ptr<FolderItem> Show(Window* parent);
};

// The save-file chooser; answers the chosen file or nil. Replacing an existing file is confirmed
// by the chooser itself.
class SaveAsDialog {
public:
  std::string Title;
  std::string PromptText;  // what the user is asked to choose; the request's message
  std::string SuggestedFileName;
  std::string Filter;
  std::shared_ptr<FolderItem> InitialDirectory;

  std::shared_ptr<FolderItem> ShowModal() { return Show(nullptr); }
  std::shared_ptr<FolderItem> ShowModalWithin(Window& parent) { return Show(&parent); }

private:
  std::shared_ptr<FolderItem> Show(Window* parent);
};

// The free-standing choosers.
std::shared_ptr<FolderItem> GetOpenFolderItem(const std::string& filter);
std::shared_ptr<FolderItem> GetSaveFolderItem(const std::string& filter, const std::string& defaultName);
