// CodeEditField: key entry. Each key reaches the owner first, then the dispatch, which turns it
// into a deletion, a caret move, a completion request or typed text (brackets closed, new lines
// indented), bunches keys into undo steps through CurrentEventID, and draws once.
// Command (Ctrl) and Control (Meta) chords, function keys and Escape go back to the framework.
// The same dispatch also serves keys known by the physical key held down (HandleKeyDownOriginal).
#include "editor/control/CodeEditField.h"

#include "editor/control/CaretBlinker.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "framework/Clock.h"
#include "framework/FlagScope.h"
#include "framework/Keyboard.h"

#include <string_view>
#include <utility>

namespace {

// An undo group is cut after this many ticks from its first key.
constexpr int64_t kGroupTicks = 180;

// A new group's id: the tick count, never 0 (which means "no group").
int32_t GroupStart() {
  const int64_t now = Ticks();
  return now == 0 ? 1 : static_cast<int32_t>(now);
}

bool GroupExpired(int32_t id) { return id == 0 || id + kGroupTicks < Ticks(); }

// The dispatch's code for the physical key held down, tested in this order (Forward Delete before
// Delete when both are); a function key keeps its code, and any other key is typed text (0).
int HeldKeyCode(const std::string& key) {
  using namespace Keyboard;
  const std::pair<int, KeyCode> held[] = {
      {Physical::ForwardDelete, Delete}, {Physical::Delete, Backspace},  {Physical::Left, Left},
      {Physical::Right, Right},          {Physical::Up, Up},             {Physical::Down, Down},
      {Physical::PageUp, PageUp},        {Physical::PageDown, PageDown}, {Physical::Home, Home},
      {Physical::End, End},              {Physical::Escape, Escape},
  };
  for (const auto& [physical, code] : held)
    if (AsyncKeyDown(physical)) return code;
  return Code(key) == FunctionKey ? FunctionKey : 0;
}

constexpr std::string_view kOpening = "([{";
constexpr std::string_view kClosing = ")]}";

}  // namespace

bool CodeEditField::OnKeyDown(const std::string& key) {
  if (RaiseBoolEvent(KeyDown, key)) {
    Redraw(false);
    return true;
  }
  if (caretBlinker) caretBlinker->Reset();
  // Undo's and redo's chords also work where no menu bar carries them (redo has no menu item).
  if (Keyboard::CommandKey() && !Keyboard::OptionKey() && !Keyboard::ControlKey()) {
    if (key == "z") {
      Undo();
      return true;
    }
    if (key == "Z" || key == "y") {
      Redo();
      return true;
    }
  }
  return HandleKeyDown(key);
}

bool CodeEditField::HandleKeyDown(const std::string& key) {
  if (key.empty()) return false;
  return DispatchKey(key, Keyboard::Code(key), KeyMap::Linux);
}

bool CodeEditField::HandleKeyDownOriginal(const std::string& key) {
  if (key.empty()) return false;
  return DispatchKey(key, HeldKeyCode(key), KeyMap::HeldKeys);
}

// Home, End, Page Up and Page Down: with the Linux map they move the caret and close the undo group;
// with the held keys they scroll and leave it open, and a block frame stays where it is.
bool CodeEditField::DispatchKey(const std::string& key, int code, KeyMap map) {
  {
    FlagScope holding(mIgnorerepaint, FlagScope::Then::Clear);
    switch (code) {
      case Keyboard::Backspace:
      case Keyboard::Delete: DeleteKey(code == Keyboard::Delete); break;
      case Keyboard::Home:
      case Keyboard::End:
      case Keyboard::PageUp:
      case Keyboard::PageDown:
        if (map == KeyMap::HeldKeys) {
          ScrollForKey(code);
          break;
        }
        mCurrentEventID = 0;
        moveCaretForKey(code);
        break;
      case Keyboard::Left:
        mCurrentEventID = 0;
        moveCaretLeft();
        break;
      case Keyboard::Right:
        mCurrentEventID = 0;
        moveCaretRight();
        break;
      case Keyboard::Up:
        mCurrentEventID = 0;
        moveCaretUp();
        break;
      case Keyboard::Down:
        mCurrentEventID = 0;
        moveCaretDown();
        break;
      default: {
        if (CompletionTakesKey(key)) break;
        const bool chord = map == KeyMap::HeldKeys ? Keyboard::AsyncControlKey() || Keyboard::AsyncOSKey()
                                                   : Keyboard::ControlKey() || Keyboard::OSKey();
        if (chord || code == Keyboard::FunctionKey || code == Keyboard::Escape) return false;
        TypeKey(key);
        break;
      }
    }
    // A framed block follows the caret while the frame is shown.
    if (MouseOverBlock && map == KeyMap::Linux) CreateMouseOverBlockHighlight(mCaretline);
  }
  Redraw(false);
  return true;
}

// A deletion joins the open group only when the group is a deleting one and still young.
void CodeEditField::DeleteKey(bool forward) {
  if (typing || GroupExpired(mCurrentEventID)) mCurrentEventID = GroupStart();
  typing = false;
  DeleteChars(forward);
  updateDesiredColumn(-1);
}

bool CodeEditField::CompletionTakesKey(const std::string& key) {
  if (!EnableAutocomplete || !ShouldTriggerAutocomplete) return false;
  const bool hasOptions = fetchAutocompleteOptions();
  if (!ShouldTriggerAutocomplete(key, hasOptions)) return false;
  AutocompleteManual();
  return true;
}

void CodeEditField::TypeKey(const std::string& key) {
  if (!typing || GroupExpired(mCurrentEventID)) mCurrentEventID = GroupStart();
  typing = true;
  if (mSelLength < 1) {
    std::string text = InLineEndForm(key);  // composed text may hold line ends
    const auto bracket = key.size() == 1 ? kOpening.find(key[0]) : std::string_view::npos;
    const bool closed = AutoCloseBrackets && bracket != std::string_view::npos;
    if (closed) text += kClosing[bracket];
    Insert(mSelStart, text);
    if (closed && !mReadOnly) CaretPos(mCaretPos - 1);
  } else {
    Replace(mSelStart, mSelLength, InLineEndForm(key), -1);
  }
  if (AutoIndentNewLines) {
    if (key.size() == 1 && (key[0] == Keyboard::Return || key[0] == Keyboard::Enter)) {
      auto table = lines();
      const int32_t index = table->getLineNumberForOffset(mCaretPos, 0);
      if (IndentNewLine(index, table->getLine(index), true) > 0) InvalidateLine(index);
    } else if (auto line = lines()->getLine(mCaretline); line && line->isBlockEnd) {
      if (IndentBlockEndLine(mCaretline, true) > 0) InvalidateLine(mCaretline);
    }
  }
  updateDesiredColumn(-1);
}

void CodeEditField::DeleteChars(bool forward) {
  // A placeholder beside the caret goes whole.
  if (auto line = lines()->getLine(mCaretline); line && line->HasPlaceholders()) {
    if (auto P = line->PlaceholderForOffset(forward ? mCaretPos + 1 : mCaretPos - 1))
      changeSelection(line->offset() + P->offset(), P->length(), false);
  }
  if (mSelLength >= 1) {
    Replace(mSelStart, mSelLength, "", -1);
    return;
  }
  auto buffer = TextStorage();
  // Ctrl deletes a word, as Alt does.
  const bool byWord = Keyboard::OptionKey() || Keyboard::CommandKey();
  if (forward) {
    if (mCaretPos >= buffer->Length()) return;
    int32_t count = byWord ? nextNonAlpha(mCaretPos) - mCaretPos : 1;
    // A CR LF line end is one character to the user.
    if (count == 1 && buffer->UnitAt(mCaretPos) == U'\r' && buffer->UnitAt(mCaretPos + 1) == U'\n') count = 2;
    Remove(mSelStart, count, false);
  } else if (byWord) {
    const int32_t p = previousNonAlpha(mCaretPos);
    Remove(mSelStart - (mCaretPos - p), mCaretPos - p, true);
  } else {
    int32_t count = 1;
    if (mCaretPos >= 2 && buffer->UnitAt(mCaretPos - 1) == U'\n' && buffer->UnitAt(mCaretPos - 2) == U'\r') count = 2;
    Remove(mSelStart - count, count, true);
  }
}

void CodeEditField::SelectNextPlaceholder() {
  auto table = lines();
  // From the caret to the end of the text, then from the start of the text to the caret line.
  auto search = [&](int32_t from, int32_t to, int32_t position) {
    for (int32_t i = from; i <= to; ++i) {
      auto line = table->getLine(i);
      if (!line || !line->visible) continue;
      if (auto P = line->NextPlaceholderFromOffset(position)) {
        changeSelection(line->offset() + P->offset() + P->length() / 2, 0, false);
        Redraw(false);
        return true;
      }
      position = line->offset() + line->length();
    }
    return false;
  };
  if (!search(mCaretline, table->Count() - 1, mCaretPos)) search(0, mCaretline, -1);
}
