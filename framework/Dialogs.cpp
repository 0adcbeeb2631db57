/*
 * Routes every dialog request through Dialogs::Show. Show hands the request to the current test
 * responder if there is one, answers Cancel when no display can show it, and otherwise runs a Qt
 * message box or file chooser. The public wrappers only fill a DialogRequest and map the answer
 * back to a button pointer or a chosen file. All choosers share one icon provider that takes icons
 * and kind names from file extensions.
 */
#include "framework/Dialogs.h"

#include "framework/DialogResponder.h"
#include "framework/FileType.h"
#include "framework/FolderItem.h"
#include "framework/Window.h"
#include "framework/WindowPlacement.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <cstdio>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool CanShowDialogs() {
  // A core-only application, or a platform with no display, cannot show widgets, so Show answers
  // for it instead of waiting.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != "offscreen" && platform != "minimal";
}

QWidget* ParentWidget(const DialogRequest& r) { return r.parent ? r.parent->NativeWidget() : nullptr; }

// Modal over its window or the program, and wholly on the screen.
void SetUpDialog(QDialog& dialog, const DialogRequest& r) {
  dialog.setWindowModality(r.parent ? Qt::WindowModal : Qt::ApplicationModal);
  WindowPlacement::KeepDialogOnScreen(&dialog);
}

DialogAnswer ShowMessage(const DialogRequest& r) {
  QMessageBox box(ParentWidget(r));
  SetUpDialog(box, r);
  switch (r.icon) {
    case DialogRequest::Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case DialogRequest::Icon::Information: box.setIcon(QMessageBox::Information); break;
    case DialogRequest::Icon::Warning: box.setIcon(QMessageBox::Warning); break;
  }
  // An empty title or action caption falls back to a default, so the box always has a title and an
  // action button.
  box.setWindowTitle(Q(r.title.empty() ? std::string("Orvane") : r.title));
  box.setText(Q(r.message));
  if (!r.explanation.empty()) box.setInformativeText(Q(r.explanation));
  QPushButton* action = box.addButton(Q(r.actionCaption.empty() ? std::string("OK") : r.actionCaption),
                                      QMessageBox::AcceptRole);
  // A button with an empty caption is not added; its pointer stays null.
  QPushButton* cancel = r.cancelCaption.empty() ? nullptr : box.addButton(Q(r.cancelCaption), QMessageBox::RejectRole);
  QPushButton* alternate =
      r.alternateCaption.empty() ? nullptr : box.addButton(Q(r.alternateCaption), QMessageBox::DestructiveRole);
  box.setDefaultButton(action);
  if (cancel) box.setEscapeButton(cancel);
  box.exec();
  QAbstractButton* pressed = box.clickedButton();
  // The non-null test is needed because alternate may be null: a close with no button pressed
  // would otherwise match it. A close with no button, or the cancel button, falls through to
  // Cancel.
  if (pressed && pressed == alternate) return {DialogAnswer::Button::Alternate, nullptr};
  if (pressed == action) return {DialogAnswer::Button::Action, nullptr};
  return {DialogAnswer::Button::Cancel, nullptr};
}

// A chooser's icons and kinds, from a file's name alone. Finding a kind from the content opens and
// closes the file, and the files a chooser lists are often databases open in a window, which nothing
// but the engine may open. Folders and other entries that are no regular file keep Qt's own.
class IconsByName : public QFileIconProvider {
public:
  QIcon icon(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::icon(info);
    // MatchExtension judges by the name only and never opens the file.
    const QMimeType kind = mKinds.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // Falls back from the kind's own icon to its generic icon, then to Qt's plain file icon, when
    // the theme lacks either one.
    return QIcon::fromTheme(kind.iconName(),
                            QIcon::fromTheme(kind.genericIconName(), QFileIconProvider::icon(QFileIconProvider::File)));
  }
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);
    return mKinds.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
  }

private:
  QMimeDatabase mKinds;
};

QFileIconProvider& ChooserIcons() {
  // Created once and never deleted, so every chooser can keep a pointer to it for as long as the
  // chooser lives.
  static IconsByName* const icons = new IconsByName;
  return *icons;
}

DialogAnswer ShowChooser(const DialogRequest& r) {
  const std::unique_ptr<QFileDialog> dialog = Dialogs::MakeChooser(r);
  // An accepted dialog with no selection still counts as cancelled; only the first selected file
  // is used.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
    return {DialogAnswer::Button::Cancel, nullptr};
  return {DialogAnswer::Button::Action, FolderItem::Create(dialog->selectedFiles().first().toStdString())};
}

DialogRequest Chooser(DialogRequest::Kind kind, Window* parent, const std::string& title, const std::string& filter,
                      const std::string& suggested, std::shared_ptr<FolderItem> folder) {
  DialogRequest r;
  r.kind = kind;
  r.parent = parent;
  r.title = title;
  r.filter = filter;
  r.suggestedName = suggested;
  r.initialFolder = std::move(folder);
  return r;
}

}  // namespace

namespace Dialogs {

std::unique_ptr<QFileDialog> MakeChooser(const DialogRequest& r) {
  const bool save = r.kind == DialogRequest::Kind::SaveFile;
  auto dialog = std::make_unique<QFileDialog>(ParentWidget(r), Q(r.title));
  SetUpDialog(*dialog, r);
  // The desktop's own chooser would find kinds by reading the files it lists.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setIconProvider(&ChooserIcons());
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Save allows a name that does not exist yet; open accepts only an existing file.
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // FileType turns the declared type names into Qt name-filter text; an empty result leaves the
  // chooser offering every file.
  std::string filter = r.filter.empty() ? std::string() : FileType::DialogFilterFor(r.filter);
  if (!filter.empty()) dialog->setNameFilter(Q(filter));
  if (r.initialFolder) dialog->setDirectory(Q(r.initialFolder->NativePath()));
  if (!r.suggestedName.empty()) dialog->selectFile(Q(r.suggestedName));
  if (!r.message.empty()) dialog->setLabelText(QFileDialog::FileName, Q(r.message));
  return dialog;
}

DialogAnswer Show(const DialogRequest& request) {
  // Held for the whole call, whether a responder, the refusal path or a real dialog answers.
  Window::ModalScope modal;
  if (auto* responder = DialogResponder::Current()) return responder->Answer(request);
  if (!CanShowDialogs()) {
    std::fprintf(stderr, "orvane: no one to answer a dialog: %s\n",
                 request.message.empty() ? request.title.c_str() : request.message.c_str());
    return {DialogAnswer::Button::Cancel, nullptr};
  }
  switch (request.kind) {
    case DialogRequest::Kind::MessageBox:
    case DialogRequest::Kind::MessageDialog: return ShowMessage(request);
    case DialogRequest::Kind::OpenFile:
    case DialogRequest::Kind::SaveFile: return ShowChooser(request);
  }
  // Reached only for a kind value outside the enum.
  return {DialogAnswer::Button::Cancel, nullptr};
}

}  // namespace Dialogs

void MsgBox(const std::string& text, DialogRequest::Icon icon) {
  DialogRequest r;
  r.kind = DialogRequest::Kind::MessageBox;
  r.icon = icon;
  r.message = text;
  r.actionCaption = "OK";
  Dialogs::Show(r);
}

MessageDialogButton* MessageDialog::Show(Window* parent) {
  DialogRequest r;
  r.kind = DialogRequest::Kind::MessageDialog;
  r.icon = Icon;
  r.parent = parent;
  r.title = Title;
  r.message = Message;
  r.explanation = Explanation;
  // A hidden button gets an empty caption, which ShowMessage leaves out; a hidden action button
  // still shows, captioned OK.
  r.actionCaption = ActionButton.Visible ? ActionButton.Caption : "";
  r.cancelCaption = CancelButton.Visible ? CancelButton.Caption : "";
  r.alternateCaption = AlternateActionButton.Visible ? AlternateActionButton.Caption : "";
  switch (Dialogs::Show(r).button) {
    case DialogAnswer::Button::Action: return &ActionButton;
    case DialogAnswer::Button::Alternate: return &AlternateActionButton;
    case DialogAnswer::Button::Cancel: return &CancelButton;
  }
  // Reached only for a button value outside the enum.
  return &CancelButton;
}

std::shared_ptr<FolderItem> OpenDialog::Show(Window* parent) {
  return Dialogs::Show(Chooser(DialogRequest::Kind::OpenFile, parent, Title, Filter, "", InitialDirectory)).file;
}

std::shared_ptr<FolderItem> SaveAsDialog::Show(Window* parent) {
  DialogRequest r = Chooser(DialogRequest::Kind::SaveFile, parent, Title, Filter, SuggestedFileName, InitialDirectory);
  r.message = PromptText;
  return Dialogs::Show(r).file;
}

std::shared_ptr<FolderItem> GetOpenFolderItem(const std::string& filter) {
  // With no parent, title or folder, the chooser is application-modal and uses Qt's defaults.
  return Dialogs::Show(Chooser(DialogRequest::Kind::OpenFile, nullptr, "", filter, "", nullptr)).file;
}

std::shared_ptr<FolderItem> GetSaveFolderItem(const std::string& filter, const std::string& defaultName) {
  return Dialogs::Show(Chooser(DialogRequest::Kind::SaveFile, nullptr, "", filter, defaultName, nullptr)).file;
}
