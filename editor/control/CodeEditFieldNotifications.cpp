// CodeEditField: the messages of the line table, the highlighter and the completion pop-up, and
// what they set off. Line-table messages come on the thread that changed the table; the
// highlighter's per-line and on-screen reports come on its own fiber, where the control only
// records lines for repainting and symbols (a draw asked for there is dropped).
#include "editor/control/CodeEditField.h"

#include "editor/control/AutocompleteOptions.h"
#include "editor/control/SuggestionWindow.h"
#include "editor/highlight/LineHighlighter.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/Message.h"
#include "editor/model/ModifiedLineRange.h"
#include "editor/model/ModifiedLineRangeManager.h"
#include "framework/Dictionary.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/Thread.h"

#include <cstdlib>

void CodeEditField::receiveMessage(Message& message) {
  const void* sender = message.Sender();
  const int32_t kind = static_cast<int32_t>(message.Info(1).IntegerValue());
  if (mLines && sender == mLines.get()) {
    switch (kind) {
      case LineManager::KindLineCountChanged:
        // After an edit the message names the lines rebuilt: the rows drawn follow their lines.
        // Anything else (a new text, a fold) repaints every row.
        if (message.Info(5).IsNull()) {
          InvalidateAllLines();
        } else {
          FollowRenumberedLines(static_cast<int32_t>(message.Info(3).IntegerValue()),
                         static_cast<int32_t>(message.Info(4).IntegerValue()),
                         static_cast<int32_t>(message.Info(5).IntegerValue()));
        }
        OnLineCountChanged(static_cast<int32_t>(message.Info(2).IntegerValue()));
        break;
      case LineManager::KindLinesChanged: {
        const int32_t first = static_cast<int32_t>(message.Info(2).IntegerValue());
        const int32_t count = static_cast<int32_t>(message.Info(3).IntegerValue());
        // The line being typed in is coloured at once rather than a slice later.
        if (first == mCaretline && mHighlighter && mHighlighter->State() == Thread::Running) {
          mHighlighter->HighlightLine(first, nullptr);
        }
        if (!mSyntaxDefinition && loadingDocument) break;
        modifiedLines()->AddRange(std::make_shared<ModifiedLineRange>(first, count));
        break;
      }
      case LineManager::KindLongestLine:
        OnMaxLineLengthChanged(static_cast<int32_t>(message.Info(2).IntegerValue()));
        break;
      case LineManager::KindSymbolsRemoved: LineSymbolsRemoved(message.Info(2).As<Dictionary>()); break;
      default: break;
    }
  } else if (currentSuggestionWindow && sender == currentSuggestionWindow.get()) {
    switch (kind) {
      case SuggestionWindow::KindCancelled: AutocompleteCancelled(message.Info(2).BooleanValue()); break;
      case SuggestionWindow::KindOptionsRequest: message.addInfo(3, Variant(CurrentAutocompleteOptions())); break;
      case SuggestionWindow::KindKeyTyped: HandleKeyDown(message.Info(2).StringValue()); break;
      case SuggestionWindow::KindChosen:
        AutocompleteOptionSelected(message.Info(2).StringValue());
        // A key that picked the word and is text too (Space) is typed after the word.
        if (const Variant key = message.Info(3); !key.IsNull()) HandleKeyDown(key.StringValue());
        break;
      default: break;
    }
  } else if (mHighlighter && sender == mHighlighter.get()) {
    switch (kind) {
      case LineHighlighter::KindHighlightingDone:
        // Styles change widths: the longest line is measured again once its colours are final.
        lastLongestLineLength = -2;
        OnMaxLineLengthChanged(lines()->LongestLineIdx());
        RaiseEvent(HighlightingComplete);
        break;
      case LineHighlighter::KindLineHighlighted: LineHighlighted(static_cast<int32_t>(message.Info(2).IntegerValue())); break;
      case LineHighlighter::KindDoneWithScreenLines: Redraw(false); break;
      default: break;
    }
  }
}

// What to repaint was recorded from the message (a gutter grown by a digit moves the text area,
// which the draw sees for itself).
void CodeEditField::OnLineCountChanged(int32_t) {
  mlineNumOffset = 0;
  RaiseEvent(LineCountChanged, lines()->Count());
  CalculateMaxVerticalSB();
}

// The longest line is measured again only once its length has moved by two characters or more.
void CodeEditField::OnMaxLineLengthChanged(int32_t index) {
  if (index < 0) return;
  auto line = lines()->getLine(index);
  if (!line) return;
  if (std::abs(line->length() - lastLongestLineLength) < 2) return;
  lastLongestLineLength = line->length();
  MeasureLine(*line);
  const float width = line->TextWidth(*TextStorage(), tmpPicture()->Graphics(), mDisplayInvisibleCharacters, -1);
  if (width != lastLongestLinePixels) {
    lastLongestLinePixels = width;
    RaiseEvent(MaxLineLengthChanged, width);
    CalculateMaxHorizontalSB();
  }
}

void CodeEditField::LineHighlighted(int32_t index) {
  auto line = lines()->getLine(index);
  if (!line || line->Restyled()) InvalidateLine(index);
  if (line && line->LineSymbols && line->LineSymbols->Count() > 0) {
    if (!CurrentDocumentSymbols) CurrentDocumentSymbols = Dictionary::Create();
    CurrentDocumentSymbols->Value(Variant(line), Variant());
  }
}

void CodeEditField::LineSymbolsRemoved(const std::shared_ptr<Dictionary>& removed) {
  if (!removed || !CurrentDocumentSymbols) return;
  for (const Variant& key : removed->Keys()) {
    if (CurrentDocumentSymbols->HasKey(key)) CurrentDocumentSymbols->Remove(key);
  }
}
