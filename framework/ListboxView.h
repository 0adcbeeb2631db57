// The widget side of Listbox: a QTableView with uniform row heights over the list's ListboxModel,
// and the delegate that paints each cell through the list's paint hooks and runs in-place editing.
// Framework only: Listbox creates one view and is its only user. The view never keeps its owner
// alive and calls nothing on it once the owner has let go (DetachOwner).
#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

#include <string>

class Listbox;
class ListboxModel;

class ListboxView final : public QTableView {
public:
  // The owner is attached once it is fully built; until then the view calls nothing on it.
  explicit ListboxView(ListboxModel* model);
  void AttachOwner(Listbox* owner) { mOwner = owner; }
  void DetachOwner() { mOwner = nullptr; }
  Listbox* Owner() const { return mOwner; }
  ListboxModel* Model() const { return mModel; }

  // In-place editing of one cell.
  bool Editing() const { return mEdit.editor != nullptr; }
  int EditRow() const { return mEdit.row; }
  int EditColumn() const { return mEdit.column; }
  // Whether the cell exists and its text fits the in-place editor whole.
  bool CanEdit(int row, int column) const;
  void BeginEdit(int row, int column);
  // Ends the edit in progress: with commit a changed text goes into the cell and the owner hears
  // of it; without, the cell keeps its text and nobody is told.
  void EndEdit(bool commit);
  // Called by the delegate with the editor's text when the user changed it.
  void EditorText(QWidget* editor, const std::string& text, bool replacedWhole, bool heldExactly);
  // Called by the delegate for a key typed into the editor; true when the key was used.
  bool EditorKey(QWidget* editor, QKeyEvent& event);
  void EditorLostFocus(bool value) { mEdit.lostFocus = value; }
  int EditSession() const { return mEdit.session; }

  // The pixel rectangle of a cell in the view's own coordinates (header included).
  QRect CellRect(int row, int column) const;

protected:
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // No type-to-find: it would read every row of a large grid on a key press.
  void keyboardSearch(const QString&) override {}
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
  struct Edit {
    QWidget* editor = nullptr;
    int row = -1, column = -1;
    std::string original;
    bool committed = false;
    bool changed = false;
    bool replacedWhole = false;
    bool heldExactly = true;
    bool lostFocus = false;
    int session = 0;
  };
  void PaintRowsPastTheEnd(QPainter& painter);
  // Offers a key to the owner's KeyDown; true when the owner took it.
  bool OwnerKey(QKeyEvent& event);

  Listbox* mOwner = nullptr;
  ListboxModel* mModel;
  Edit mEdit;
  int mSessions = 0;
};

class ListboxDelegate final : public QStyledItemDelegate {
public:
  explicit ListboxDelegate(ListboxView* view) : QStyledItemDelegate(view), mView(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
  bool eventFilter(QObject* object, QEvent* event) override;

private:
  ListboxView* mView;
};
