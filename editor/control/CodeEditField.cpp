// CodeEditField: construction, opening, closing, focus, and the operations on the whole text
// (GetLine, LineCount, Save).
#include "editor/control/CodeEditField.h"

#include "editor/control/CaretBlinker.h"
#include "editor/control/CharSelectionManager.h"
#include "editor/control/SuggestionWindow.h"
#include "editor/highlight/LineHighlighter.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/MessageCenter.h"
#include "editor/model/ModifiedLineRange.h"
#include "editor/model/ModifiedLineRangeManager.h"
#include "editor/model/UndoManager.h"
#include "framework/AtomicWrite.h"
#include "framework/Dictionary.h"
#include "framework/FlagScope.h"
#include "framework/FolderItem.h"
#include "framework/SystemColors.h"
#include "framework/TextConversion.h"
#include "framework/Thread.h"

CodeEditField* CodeEditField::mCurrentfocusedfield = nullptr;
CodeEditField* CodeEditField::DragSource = nullptr;

CodeEditField::CodeEditField(ControlHost host) : Canvas(host) {
  // Nothing is drawn until the control has opened: a hold that opening ends, so no scope.
  mIgnorerepaint = true;
  InstallEditMenuHandlers();
}

CodeEditField::~CodeEditField() {
  if (!IsClosed()) Shutdown();
  if (DragSource == this) DragSource = nullptr;
}

void CodeEditField::OnOpen() {
  {
    // Opening ends the hold on drawing whatever the owner's layout had set.
    FlagScope holding(mIgnorerepaint, FlagScope::Then::Clear);
    RaiseEvent(Open);
    if (mTextFont.empty()) TextFont("SmallSystem");
    SetMouseCursor(MouseCursor::IBeam);
    cursorIsIbeam = true;
    AcceptFocus(true);
    AcceptTabs(true);
    CalculateMaxVerticalSB();
    CalculateMaxHorizontalSB();
    AcceptTextDrop();
    AcceptRawDataDrop("objectID");
    enableBlinker(hasFocus && SelLength() == 0);
  }
  if (mTextselectioncolor == Color()) mTextselectioncolor = SystemColors::Highlight();
}

void CodeEditField::DoClose() {
  Shutdown();
  RaiseEvent(Close);
}

// What closing and destruction share: no message reaches the control any more, a running
// highlighter is killed before the line table it reads goes, and the weak handle held by the
// highlighter and the undo records expires.
void CodeEditField::Shutdown() {
  MessageCenter::unregisterReceiver(this);
  // An open completion pop-up goes with the control (its cancellation now reaches nobody).
  if (auto popup = std::move(currentSuggestionWindow)) popup->Close();
  if (mHighlighter && mHighlighter->State() == Thread::Running) mHighlighter->Kill();
  mHighlighter.reset();
  caretBlinker.reset();
  mLines.reset();
  if (mCurrentfocusedfield == this) mCurrentfocusedfield = nullptr;
  ReleaseWeakHandle();
}

void CodeEditField::OnGotFocus() {
  hasFocus = true;
  RaiseEvent(GotFocus);
  enableBlinker(SelLength() == 0);
  Redraw(false);
  mCurrentfocusedfield = this;
}

void CodeEditField::OnLostFocus() {
  // Typing after the focus comes back starts a new undo step.
  mCurrentEventID = 0;
  hasFocus = false;
  RaiseEvent(LostFocus);
  enableBlinker(false);
  Redraw(false);
}

std::string CodeEditField::GetLine(int32_t index) {
  auto line = lines()->getLine(index);
  if (!line) return "";
  return TextStorage()->getText(line->offset(), line->length());
}

int32_t CodeEditField::LineCount() { return lines()->Count(); }

bool CodeEditField::Save(const std::shared_ptr<FolderItem>& file, const TextEncoding* encoding) {
  return Save(file, "Text", encoding);
}

// The file type has no meaning on this platform. The text is written whole to a temporary file
// that replaces the old one only once it is complete, so a failed save never empties a file.
bool CodeEditField::Save(const std::shared_ptr<FolderItem>& file, const std::string&, const TextEncoding* encoding) {
  if (!file) return false;
  std::string bytes;
  try {
    const std::string text = Text();
    bytes = encoding ? ConvertEncoding(text, *encoding) : text;
  } catch (const std::exception&) {
    return false;
  }
  if (!AtomicWrite::TryWriteAll(file->NativePath(), bytes)) return false;
  UndoMgr()->ResetDirtyFlag();
  ClearDirtyLines();
  return true;
}
