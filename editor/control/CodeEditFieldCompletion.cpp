// CodeEditField: word completion. The word at the caret is the prefix the owner completes
// (AutocompleteOptionsForPrefix); at a line end the control shows the rest of a single candidate,
// or an ellipsis for several, in grey after the caret, and on the owner's request it accepts that
// inline suggestion or opens the pop-up list (SuggestionWindow) below the caret. A chosen word
// replaces exactly the word at the caret, never text before it.
#include "editor/control/CodeEditField.h"

#include "editor/control/AutocompleteOptions.h"
#include "editor/control/EditFieldHelpers.h"
#include "editor/control/SuggestionWindow.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/MessageCenter.h"
#include "editor/model/TextSegment.h"
#include "framework/RegEx.h"
#include "framework/Strings.h"
#include "framework/TextCompare.h"
#include "framework/Utf8.h"
#include "framework/Window.h"

#include <algorithm>

namespace {

const std::string kEllipsis = "\u2026";

// Word characters of completion: letters, digits, the underscore and the dot ("Track.Name" is one
// word); anything else ends a word.
bool IsWordCharacter(char32_t c) {
  if (c < 0x80) return c == '.' || c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  static RegEx word;
  if (word.SearchPattern().empty()) word.SearchPattern("^\\w$");
  return word.Search(Utf8::Encode(c)) != nullptr;
}

}  // namespace

std::shared_ptr<TextSegment> CodeEditField::CurrentWord() {
  const GapBuffer& buffer = *TextStorage();
  const int32_t total = buffer.Length();
  const int32_t caret = std::clamp(mCaretPos, 0, total);
  int32_t start = caret;
  while (start > 0 && IsWordCharacter(buffer.UnitAt(start - 1))) --start;
  int32_t end = caret;
  while (end < total && IsWordCharacter(buffer.UnitAt(end))) ++end;
  return std::make_shared<TextSegment>(start, end - start);
}

std::shared_ptr<AutocompleteOptions> CodeEditField::CurrentAutocompleteOptions() { return mCurrentAutocompleteOptions; }

bool CodeEditField::fetchAutocompleteOptions() {
  mCurrentAutocompleteOptions = nullptr;
  auto word = CurrentWord();
  if (word->length() == 0 || mCaretPos == word->offset()) return false;
  const std::string prefix = Trim(TextStorage()->getText(word->offset(), word->length()));
  if (prefix.empty() || prefix == ".") return false;
  mCurrentAutocompleteOptions = AutocompleteOptionsForPrefix ? AutocompleteOptionsForPrefix(prefix) : nullptr;
  if (!mCurrentAutocompleteOptions) return false;
  if (mCurrentAutocompleteOptions->Options.empty()) {
    mCurrentAutocompleteOptions = nullptr;
    return false;
  }
  mCurrentAutocompleteOptions->Prefix = prefix;
  mCurrentAutocompleteOptions->CurrentPathComponent = prefix;
  return true;
}

void CodeEditField::AutocompleteEOL() {
  fetchAutocompleteOptions();
  auto options = CurrentAutocompleteOptions();
  if (!options) return;
  const std::string& typed = options->CurrentPathComponent;
  if (options->Options.size() >= 2) {
    const std::string& lcp = options->LongestCommonPrefix;
    OptionForTrailingSuggestion = lcp;
    const int rest = Len(lcp) - Len(typed);
    trailingSuggestion = (rest > 0 ? Right(lcp, rest) : std::string()) + kEllipsis;
  } else {
    const std::string& option = options->Options.front();
    // Only a text as long as the option can be the option: the whole text is read only then.
    const int32_t optionLength = Len(option);
    if (TextLength() == optionLength && TextEquals(TextStorage()->getText(0, optionLength), option)) return;
    OptionForTrailingSuggestion = option;
    const int32_t k = EditFieldGlobals::LongestCommonPrefixIndex(option, typed);
    trailingSuggestion = Mid(option, k + 1);
  }
  int32_t x = AutocompleteSuggestionInsertionX, y = 0;
  XYAtCharPos(mCaretPos, mCaretline, x, y);
  AutocompleteSuggestionInsertionX = x;
}

void CodeEditField::AutocompleteManual() {
  if (CurrentWord()->length() == 0) return;
  if (!trailingSuggestion.empty() && trailingSuggestion != kEllipsis) {
    AutocompleteOptionSelected(OptionForTrailingSuggestion);
    return;
  }
  fetchAutocompleteOptions();
  auto options = CurrentAutocompleteOptions();
  if (!options || options->Options.empty()) return;

  int32_t x = 0, y = 0, fx = 0, fy = 0;
  XYAtCharPos(mCaretPos, mCaretline, x, y);
  getFieldXY(fx, fy);
  int left = x + fx, top = y + fy;
  int ownerLeft = left, ownerTop = top;
  if (RaiseBoolEvent(ShouldDisplaySuggestionWindowAtPos, ownerLeft, ownerTop)) {
    left = ownerLeft;
    top = ownerTop;
  }

  // An older pop-up is forgotten and closed first, so no window or registration is left behind.
  if (auto old = currentSuggestionWindow) {
    MessageCenter::unregisterForMessage(this, old.get());
    currentSuggestionWindow = nullptr;
    old->Close();
  }
  auto window = std::make_shared<SuggestionWindow>(*this);
  currentSuggestionWindow = window;
  MessageCenter::registerForMessage(this, window.get());
  window->show(left, top);
  if (window->Visible()) {
    // Kept alive until it has closed: the control lets go of it while the window still runs.
    Window::RetainUntilClosed(window);
  } else if (currentSuggestionWindow == window) {
    MessageCenter::unregisterForMessage(this, window.get());
    currentSuggestionWindow = nullptr;
  }
}

void CodeEditField::AutocompleteOptionSelected(const std::string& option) {
  if (!option.empty()) {
    // A completion word is a name: it goes in as it is, a line end in it too (SelText would put
    // that in the text's line-end form and so name something else).
    if (mSelLength >= 1) {
      mCurrentEventID = 0;
      Replace(mSelStart, mSelLength, option, -1);
    } else {
      auto options = CurrentAutocompleteOptions();
      const std::string typed = options ? options->CurrentPathComponent : std::string();
      // The word at the caret is what was typed, also with the caret inside it: only its range
      // changes, however far the typed prefix reaches back.
      auto word = CurrentWord();
      if (AutocompleteAppliesStandardCase) {
        Replace(word->offset(), word->length(), option, -1);
      } else {
        const int32_t k = EditFieldGlobals::LongestCommonPrefixIndex(option, typed);
        const std::string rest = Mid(option, k + 1);
        if (!rest.empty()) {
          // An undo step of its own, as an assignment of the selected text is.
          mCurrentEventID = 0;
          Insert(word->offset() + word->length(), rest);
        }
      }
    }
  }
  if (currentSuggestionWindow) MessageCenter::unregisterForMessage(this, currentSuggestionWindow.get());
  currentSuggestionWindow = nullptr;
  auto caretLine = lines()->getLine(mCaretline);
  if (AutoIndentNewLines && caretLine && caretLine->isBlockEnd && IndentBlockEndLine(mCaretline, true) > 0)
    InvalidateLine(mCaretline);
  SetFocus();
  Redraw(false);
}

void CodeEditField::AutocompleteCancelled(bool refocus) {
  if (refocus) SetFocus();
  if (currentSuggestionWindow) MessageCenter::unregisterForMessage(this, currentSuggestionWindow.get());
  currentSuggestionWindow = nullptr;
}
