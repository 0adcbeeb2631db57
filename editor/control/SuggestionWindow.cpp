/*
 * Builds and drives the completion pop-up. The constructor makes a fixed-size pop-up with a
 * one-column list and a closing timer that starts off. show and Reload fetch the options by
 * message, and loadSuggestions fills and sizes the list. The click and key handlers end in submit
 * or cancel. Whichever of the two runs first sets optionSubmitted, sends its message and starts
 * the timer. Any later call returns at once, so each window reports exactly one outcome.
 */
#include "editor/control/SuggestionWindow.h"

#include "editor/control/AutocompleteOptions.h"
#include "editor/model/Message.h"
#include "editor/model/MessageCenter.h"
#include "framework/Graphics.h"
#include "framework/Keyboard.h"
#include "framework/Listbox.h"
#include "framework/Picture.h"
#include "framework/Screen.h"
#include "framework/Timer.h"

#include <algorithm>

namespace {

constexpr int kWidth = 120, kHeight = 300;
constexpr int kRowHeight = 14;
// Period of the one-shot timer whose action closes the window after a choice or a cancellation.
constexpr int kClosingDelay = 10;  // ms

}  // namespace

SuggestionWindow::SuggestionWindow(const ::Control& anchor) : Window(kWidth, kHeight) {
  Resizable(false);
  MakePopup(anchor);
  CreateControls();
}

SuggestionWindow::~SuggestionWindow() = default;

void SuggestionWindow::CreateControls() {
  mOptionList = std::make_unique<Listbox>(*this);
  Listbox& list = *mOptionList;
  list.SetBounds(0, 0, kWidth, kHeight);
  list.LockLeft(true);
  list.LockTop(true);
  list.LockRight(true);
  list.LockBottom(true);
  list.ColumnCount(1);
  list.HasHeading(false);
  list.ColumnsResizable(false);
  list.DefaultRowHeight(kRowHeight);
  list.TextFont("SmallSystem");
  list.SelectionType(Listbox::SelectionSingle);
  list.CellClick = [this](int row, int column, int, int) { return optionList_CellClick(row, column); };
  list.KeyDown = [this](const std::string& key) { return optionList_KeyDown(key); };
  list.LostFocus = [this] { optionList_LostFocus(); };

  mTimer1 = std::make_unique<Timer>();
  mTimer1->Period(kClosingDelay);
  // The timer stays off until StartTimer puts it in single mode, so it fires once.
  mTimer1->Mode(Timer::ModeOff);
  mTimer1->Action = [this] { Timer1_Action(); };
}

Variant SuggestionWindow::Send(int kind, const Variant& argument, const Variant& key) {
  auto message = std::make_shared<Message>(this, this);
  message->addInfo(1, kind);
  if (!argument.IsNull()) message->addInfo(2, argument);
  if (!key.IsNull()) message->addInfo(3, key);
  // The answer is read from Info 3 after sendMessage returns, so a receiver answering an options
  // request writes the options there.
  MessageCenter::sendMessage(message);
  return message->Info(3);
}

void SuggestionWindow::show(int x, int y) {
  auto options = Send(KindOptionsRequest).As<AutocompleteOptions>();
  if (!options) return;
  loadSuggestions(options->Options);
  Left(x);
  Top(y);
  // Only the bottom edge is kept on the screen; the caret's x is worth more than the right edge.
  const ScreenInfo screen = Screen(0);
  const int bottom = screen.AvailableTop + screen.AvailableHeight;
  // Example: with the available bottom at 800, a top of 700 and a height of 300, the top becomes
  // 500. Without screen information the window stays where it was put.
  if (screen.AvailableHeight > 0 && bottom < Top() + Height()) Top(bottom - Height());
  Show();
  mOptionList->SetFocus();
}

void SuggestionWindow::loadSuggestions(const std::vector<std::string>& options) {
  Listbox& list = *mOptionList;
  list.DeleteAllRows();
  // The 1×1 picture exists only for its Graphics, which measures the option strings.
  Picture scratch(1, 1);
  Graphics& g = scratch.Graphics();
  int width = Width();
  for (const std::string& option : options) {
    list.AddRow(option);
    // Only ever wider: a list that narrows while typing keeps its width.
    const double measured = g.StringWidth(option);
    // Example: starting from a width of 120, an option measuring 150.4 makes the width 160,
    // including the 10-pixel margin.
    if (width < measured) width = static_cast<int>(measured + 10);
  }
  // Preselecting the first row lets Tab or Return submit it without any arrow key.
  if (list.ListCount() > 0) list.ListIndex(0);
  const int halfScreen = Screen(0).AvailableHeight / 2;
  // Example: 5 rows give 5 × 14 + 4 = 74 pixels, capped at half the available screen height when
  // that height is known.
  int height = list.ListCount() * list.DefaultRowHeight() + 4;
  if (halfScreen > 0) height = std::min(height, halfScreen);
  Resize(width, height);
}

bool SuggestionWindow::optionList_CellClick(int row, int column) {
  submit(mOptionList->Cell(row, column));
  return false;
}

bool SuggestionWindow::optionList_KeyDown(const std::string& key) {
  switch (Keyboard::Code(key)) {
    case Keyboard::Escape:
    case Keyboard::Backspace:
    case Keyboard::Delete: cancel(true); return true;
    case Keyboard::Tab:
    case Keyboard::Return:
    case Keyboard::Enter: submit(""); return true;
    // A space picks the word and is typed after it, as the user meant to type on.
    case ' ': submit("", key); return true;
    case Keyboard::Left:
    case Keyboard::Right:
    case Keyboard::Up:
    // Arrow keys are left unhandled here, so the list itself moves the selection.
    case Keyboard::Down: return false;
    default: break;
  }
  // Typing goes on in the editor; the list then shows what the editor's options have become.
  Send(KindKeyTyped, key);
  // No options, or an empty list, ends the completion and gives the editor the focus back.
  if (!Reload()) cancel(true);
  return true;
}

bool SuggestionWindow::Reload() {
  auto options = Send(KindOptionsRequest).As<AutocompleteOptions>();
  if (!options) return false;
  loadSuggestions(options->Options);
  return mOptionList->ListCount() > 0;
}

// Losing the focus after a submit sends nothing, because optionSubmitted is already set.
void SuggestionWindow::optionList_LostFocus() { cancel(false); }

// A click outside closes the pop-up through the desktop: that is a cancellation without refocus.
void SuggestionWindow::OnClose() { cancel(false); }

// Close reaches OnClose, whose cancel is then a no-op.
void SuggestionWindow::Timer1_Action() { Close(); }

void SuggestionWindow::submit(const std::string& text, const std::string& typedAfter) {
  if (optionSubmitted) return;
  optionSubmitted = true;
  std::string chosen = text;
  // With no text and no selected row, the chosen word stays empty.
  if (chosen.empty() && mOptionList->ListIndex() >= 0) chosen = mOptionList->Cell(mOptionList->ListIndex(), 0);
  Send(KindChosen, chosen, typedAfter.empty() ? Variant() : Variant(typedAfter));
  StartTimer();
}

void SuggestionWindow::cancel(bool refocus) {
  if (optionSubmitted) return;
  optionSubmitted = true;
  Send(KindCancelled, refocus);
  StartTimer();
}

void SuggestionWindow::StartTimer() { mTimer1->Mode(Timer::ModeSingle); }
