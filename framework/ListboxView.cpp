#include "framework/ListboxView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStringDecoder>

#include <limits>

#include "framework/Graphics.h"
#include "framework/Keyboard.h"
#include "framework/Listbox.h"
#include "framework/ListboxModel.h"
#include "framework/Unhandled.h"

namespace {

constexpr int kTextInset = 4;
constexpr int kBoxSize = 12;

// The check box of a check-box cell, in the cell's coordinates.
QRect CheckBoxRect(int cellHeight) { return QRect(kTextInset, (cellHeight - kBoxSize) / 2, kBoxSize, kBoxSize); }

// A box that a click does not toggle is drawn dimmed.
void DrawCheckBox(QPainter& p, int cellHeight, bool checked, bool enabled) {
  QRect box = CheckBoxRect(cellHeight);
  p.fillRect(box, enabled ? QColor(Qt::white) : QColor(0xEE, 0xEE, 0xEE));
  p.setPen(enabled ? QColor(0x80, 0x80, 0x80) : QColor(0xB8, 0xB8, 0xB8));
  p.drawRect(box.adjusted(0, 0, -1, -1));
  if (!checked) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(enabled ? QColor(Qt::black) : QColor(0x90, 0x90, 0x90), 2));
  const QPointF mark[] = {{box.left() + 2.5, box.top() + 6.0}, {box.left() + 5.0, box.top() + 9.0},
                          {box.left() + 9.5, box.top() + 2.5}};
  p.drawPolyline(mark, 3);
  p.restore();
}

// The part of a cell's text that a cell of that width can show, on one line: line breaks and tabs
// show as blanks. A text cut short ends in an ellipsis, so it never looks whole.
QString DisplayText(std::string_view text, int width) {
  const std::string_view shown = ListboxModel::ShownPart(text, width);
  QString s = QString::fromUtf8(shown.data(), qsizetype(shown.size()));
  for (QChar& ch : s)
    if (ch == u'\n' || ch == u'\r' || ch == u'\t') ch = u' ';
  if (shown.size() < text.size()) s += QChar(0x2026);
  return s;
}

}  // namespace

// The in-place editor: a line edit that holds any length of text and knows whether what it holds
// still carries part of the text it started with, and whether it held that text byte for byte.
// That matters for a cell whose text is only a stand-in for its value, or one the editor cannot
// hold exactly: an edit of it counts only when the user replaced all of it.
class ListboxCellEditor final : public QLineEdit {
public:
  explicit ListboxCellEditor(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setMaxLength(std::numeric_limits<int>::max());
  }

  void Start(std::string_view bytes) {
    // A leading byte-order mark is a character of the text like any other: kept, not skipped.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
    const QString text = decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    setText(text);
    mStart = text;
    mKeepsStart = true;
    const QByteArray held = this->text().toUtf8();
    mHeldExactly = std::string_view(held.constData(), size_t(held.size())) == bytes;
  }
  bool Changed() const { return text() != mStart; }
  bool ReplacedWhole() const { return !mKeepsStart; }
  bool HeldExactly() const { return mHeldExactly; }

protected:
  bool event(QEvent* e) override {
    const QString before = text();
    const bool wholeSelected = before.isEmpty() || selectionLength() == before.size();
    QPointer<ListboxCellEditor> self(this);
    const bool result = QLineEdit::event(e);
    if (!self) return result;  // the event was the editor's own deletion
    if (text() != before) {
      // Typing over the whole text replaces it. Anything else that changed it (undo, a context
      // menu's command, a middle-click paste, a drop) may have kept or brought back part of it.
      if (!IsTyping(*e))
        mKeepsStart = true;
      else if (wholeSelected)
        mKeepsStart = false;
    }
    return result;
  }

private:
  static bool IsTyping(QEvent& e) {
    if (e.type() == QEvent::InputMethod) return true;
    if (e.type() != QEvent::KeyPress) return false;
    auto& key = static_cast<QKeyEvent&>(e);
    return !key.matches(QKeySequence::Undo) && !key.matches(QKeySequence::Redo);
  }

  QString mStart;
  bool mKeepsStart = true;
  bool mHeldExactly = true;
};

ListboxView::ListboxView(ListboxModel* model) : mModel(model) {
  mModel->setParent(this);
  setModel(mModel);
  setItemDelegate(new ListboxDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QRect ListboxView::CellRect(int row, int column) const {
  if (row < 0 || row >= mModel->rowCount() || column < 0 || column >= mModel->columnCount()) return {};
  QRect r = visualRect(mModel->index(row, column));
  return r.translated(viewport()->geometry().topLeft());
}

bool ListboxView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Paint) mModel->Announce();
  bool result = QTableView::viewportEvent(event);
  if (event->type() == QEvent::Resize && mOwner) Unhandled::RunGuarded([&] { mOwner->ApplyColumnWidths(); });
  return result;
}

void ListboxView::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (!mOwner) return;
  QPainter painter(viewport());
  PaintRowsPastTheEnd(painter);
}

// The empty area below the last row is painted as further rows, so stripes and the owner's
// background run down to the bottom edge.
void ListboxView::PaintRowsPastTheEnd(QPainter& painter) {
  const int rows = mModel->rowCount();
  const int height = verticalHeader()->defaultSectionSize();
  int y = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
  const int bottom = viewport()->height();
  const int columns = mModel->columnCount();
  for (int row = rows; y < bottom && height > 0; ++row, y += height) {
    if (y + height <= 0) continue;
    for (int column = 0; column < columns; ++column) {
      const int x = columnViewportPosition(column), width = columnWidth(column);
      if (width <= 0 || x + width <= 0 || x >= viewport()->width()) continue;
      painter.save();
      painter.setClipRect(QRect(x, y, width, height));
      painter.translate(x, y);
      Graphics g(painter, width, height);
      Unhandled::RunGuarded([&] { mOwner->OnCellBackgroundPaint(g, row, column); });
      painter.restore();
    }
  }
}

void ListboxView::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const QModelIndex index = indexAt(point);
  if (mOwner && event->button() == Qt::LeftButton && index.isValid()) {
    const QRect cell = visualRect(index);
    const int row = index.row(), column = index.column();
    QPointer<ListboxView> self(this);
    bool consumed = Unhandled::RunGuardedOr(false, [&] {
      Keyboard::EventModifiers mods(int(event->modifiers()));
      return mOwner->OnCellClick(row, column, point.x() - cell.left(), point.y() - cell.top());
    });
    if (!self) return;
    if (consumed) {
      event->accept();
      return;
    }
    if (mOwner && row < mModel->Rows() && column < mModel->Columns() &&
        mModel->Types[size_t(column)] == Listbox::TypeCheckbox && mModel->CheckEnabled(row, column) &&
        CheckBoxRect(cell.height()).adjusted(-3, -3, 3, 3).contains(point - cell.topLeft())) {
      mModel->SetChecked(row, column, !mModel->Checked(row, column));
      update(index);
      Unhandled::RunGuarded([&] { mOwner->OnCellAction(row, column); });
      if (!self) return;
    }
  }
  QTableView::mousePressEvent(event);
}

void ListboxView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (mOwner && event->button() == Qt::LeftButton && index.isValid()) {
    Keyboard::EventModifiers mods(int(event->modifiers()));
    Unhandled::RunGuarded([&] { mOwner->OnDoubleClick(); });
    return;
  }
  QTableView::mouseDoubleClickEvent(event);
}

void ListboxView::contextMenuEvent(QContextMenuEvent* event) {
  if (!mOwner) return;
  const QPoint point = mapFromGlobal(event->globalPos());
  Unhandled::RunGuarded([&] { mOwner->OnContextualClick(point.x(), point.y()); });
  event->accept();
}

bool ListboxView::OwnerKey(QKeyEvent& event) {
  if (!mOwner || Editing()) return false;
  const std::string key = Keyboard::KeyString(event);
  if (key.empty()) return false;
  Keyboard::EventModifiers mods(int(event.modifiers()));
  return Unhandled::RunGuardedOr(false, [&] { return mOwner->OnKeyDown(key); });
}

bool ListboxView::event(QEvent* event) {
  // Tab would move the focus before keyPressEvent sees it: the owner is asked first.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && OwnerKey(*key)) {
      event->accept();
      return true;
    }
  }
  return QTableView::event(event);
}

void ListboxView::keyPressEvent(QKeyEvent* event) {
  // Copy belongs to the menu's EditCopy handler, never to the view's own copy of one cell.
  if (event->matches(QKeySequence::Copy)) {
    event->ignore();
    return;
  }
  if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab && OwnerKey(*event)) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void ListboxView::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  // Focus passing to the list's own cell editor is no loss of focus for the list.
  QWidget* now = QApplication::focusWidget();
  if (mOwner && !(now && isAncestorOf(now))) Unhandled::RunGuarded([&] { mOwner->OnLostFocus(); });
}

bool ListboxView::CanEdit(int row, int column) const {
  return row >= 0 && column >= 0 && row < mModel->Rows() && column < mModel->Columns() &&
         mModel->Text(row, column).size() <= Listbox::kLongestEditedText;
}

void ListboxView::BeginEdit(int row, int column) {
  if (Editing()) EndEdit(true);
  mModel->Announce();
  if (!CanEdit(row, column)) return;  // the end of the last edit may have changed the list
  const QModelIndex index = mModel->index(row, column);
  scrollTo(index);
  mModel->SetEditTarget(row, column);
  Edit next;
  next.row = row;
  next.column = column;
  next.original = std::string(mModel->Text(row, column));
  next.session = ++mSessions;
  mEdit = next;
  if (!edit(index, QAbstractItemView::AllEditTriggers, nullptr) || !indexWidget(index)) {
    mEdit = Edit();
    mModel->SetEditTarget(-1, -1);
    return;
  }
  mEdit.editor = indexWidget(index);
}

void ListboxView::EndEdit(bool commit) {
  if (!mEdit.editor) return;
  QWidget* editor = mEdit.editor;
  if (commit) commitData(editor);
  closeEditor(editor, commit ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
}

void ListboxView::EditorText(QWidget* editor, const std::string& text, bool replacedWhole, bool heldExactly) {
  if (editor != mEdit.editor) return;
  mEdit.changed = true;
  mEdit.replacedWhole = replacedWhole;
  mEdit.heldExactly = heldExactly;
  if (mOwner) mOwner->StoreEditedText(mEdit.row, mEdit.column, text);
}

bool ListboxView::EditorKey(QWidget* editor, QKeyEvent& event) {
  if (!mOwner || editor != mEdit.editor) return false;
  const std::string key = Keyboard::KeyString(event);
  if (key.empty()) return false;
  const int session = mEdit.session;
  QPointer<ListboxView> self(this);
  bool used = Unhandled::RunGuardedOr(false, [&] {
    Keyboard::EventModifiers mods(int(event.modifiers()));
    return mOwner->OnCellKeyDown(mEdit.row, mEdit.column, key);
  });
  if (!self) return true;
  if (used) return true;
  // The owner moved the editing elsewhere or ended it: the key has done its work.
  if (mEdit.session != session || !mEdit.editor) return true;
  switch (event.key()) {
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
  case Qt::Key_Return:
  case Qt::Key_Enter:
    EndEdit(true);
    return true;
  case Qt::Key_Escape:
    EndEdit(false);
    return true;
  default:
    return false;
  }
}

void ListboxView::commitData(QWidget* editor) {
  QTableView::commitData(editor);
  if (editor == mEdit.editor) mEdit.committed = true;
}

void ListboxView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint) {
  if (!editor || editor != mEdit.editor) {
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return;
  }
  Edit ended = std::move(mEdit);
  mEdit = Edit();
  mModel->SetEditTarget(-1, -1);
  // Never let the view move the editing on by itself: the owner decides where Tab goes.
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  if (mOwner)
    Unhandled::RunGuarded([&] {
      Listbox::EndedEdit end{std::move(ended.original), ended.changed, ended.replacedWhole, ended.heldExactly};
      mOwner->EditEnded(ended.row, ended.column, ended.committed, ended.lostFocus, std::move(end));
    });
}

// The delegate.

void ListboxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  Listbox* owner = mView->Owner();
  ListboxModel* model = mView->Model();
  const int row = index.row(), column = index.column();
  if (row >= model->Rows() || column >= model->Columns()) return;
  const QRect rect = option.rect;
  const int width = rect.width(), height = rect.height();
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette::ColorGroup group = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;

  painter->save();
  painter->setClipRect(rect, Qt::IntersectClip);
  painter->translate(rect.topLeft());
  painter->fillRect(0, 0, width, height, option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base));
  const bool checkBox = model->Types[size_t(column)] == Listbox::TypeCheckbox;
  const QFontMetrics metrics(option.font);
  const int textX = checkBox ? kTextInset + kBoxSize + kTextInset : kTextInset;
  const int baseline = (height - metrics.height()) / 2 + metrics.ascent();
  bool drawn = false;
  if (owner) {
    painter->save();
    {
      Graphics g(*painter, width, height);
      Unhandled::RunGuarded([&] { owner->OnCellBackgroundPaint(g, row, column); });
    }
    painter->restore();
  }
  if (checkBox) DrawCheckBox(*painter, height, model->Checked(row, column), model->CheckEnabled(row, column));
  if (owner) {
    painter->save();
    {
      Graphics g(*painter, width, height);
      // A right-aligned column's text ends at x; any other column's starts there.
      const int x = model->Alignments[size_t(column)] == Listbox::AlignRight ? width - kTextInset : textX;
      drawn = Unhandled::RunGuardedOr(false, [&] { return owner->OnCellTextPaint(g, row, column, x, baseline); });
    }
    painter->restore();
  }
  if (!drawn && row < model->Rows() && column < model->Columns()) {
    const int room = std::max(0, width - textX - kTextInset);
    const QString text = metrics.elidedText(DisplayText(model->Text(row, column), room), Qt::ElideRight, room);
    int x = textX;
    const int alignment = model->Alignments[size_t(column)];
    if (alignment == Listbox::AlignCenter) x = std::max(textX, (width - metrics.horizontalAdvance(text)) / 2);
    if (alignment == Listbox::AlignRight) x = std::max(textX, width - kTextInset - metrics.horizontalAdvance(text));
    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(x, baseline, text);
  }
  painter->restore();
}

QWidget* ListboxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex&) const {
  auto* editor = new ListboxCellEditor(parent);
  editor->setFont(option.font);
  return editor;
}

void ListboxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  ListboxModel* model = mView->Model();
  if (index.row() >= model->Rows() || index.column() >= model->Columns()) return;
  std::string_view text = model->Text(index.row(), index.column());
  static_cast<ListboxCellEditor*>(editor)->Start(text);
}

// Only a changed text goes back into the cell: what the editor shows of a text it cannot hold
// exactly (bytes that are no UTF-8) must never replace the cell's own.
void ListboxDelegate::setModelData(QWidget* widget, QAbstractItemModel*, const QModelIndex&) const {
  auto* editor = static_cast<ListboxCellEditor*>(widget);
  if (!editor->Changed()) return;
  const std::string text = editor->text().toStdString();
  Unhandled::RunGuarded([&] { mView->EditorText(widget, text, editor->ReplacedWhole(), editor->HeldExactly()); });
}

void ListboxDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex&) const {
  editor->setGeometry(option.rect);
}

bool ListboxDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(object);
  if (event->type() == QEvent::KeyPress) return editor && mView->EditorKey(editor, *static_cast<QKeyEvent*>(event));
  if (event->type() == QEvent::FocusOut) {
    mView->EditorLostFocus(true);
    bool result = QStyledItemDelegate::eventFilter(object, event);
    mView->EditorLostFocus(false);
    return result;
  }
  return QStyledItemDelegate::eventFilter(object, event);
}
