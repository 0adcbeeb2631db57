// SuggestionWindow: the code editor's completion pop-up, a frameless list of candidate words just
// below the caret. It never calls the editor: it asks for the options, passes typed keys on and
// reports a choice or a cancellation as messages whose type and sender are the window itself, and
// closes itself 10 ms after the first choice or cancellation. One window per completion; a closed
// window is never shown again.
//   kind 1 cancelled (2: give the editor the focus back)   kind 2 options request (3: the answer)
//   kind 3 key typed in the list (2: the key)              kind 4 chosen (2: the word, maybe "";
//                                                            3: a key to type after it, if any)
#pragma once

#include "framework/Variant.h"
#include "framework/Window.h"

#include <memory>
#include <string>
#include <vector>

class Control;
class Listbox;
class Timer;

class SuggestionWindow : public Window {
public:
  // Message kinds (Info 1); the window is the type and the sender of each.
  enum { KindCancelled = 1, KindOptionsRequest = 2, KindKeyTyped = 3, KindChosen = 4 };

  // The anchor is the editor the pop-up belongs to: the window floats over the anchor's window.
  // The window keeps no reference to it.
  explicit SuggestionWindow(const ::Control& anchor);
  ~SuggestionWindow() override;

  // Asks for the options; with none the window stays hidden. Otherwise fills the list, puts the
  // window's top-left corner at the screen position (moved up to stay on the screen), shows it and
  // gives the list the focus.
  void show(int x, int y);

  // Tests and the editor: what the window holds.
  Listbox& optionList() { return *mOptionList; }
  Timer& Timer1() { return *mTimer1; }

protected:
  void OnClose() override;

private:
  void CreateControls();
  bool optionList_CellClick(int row, int column);
  bool optionList_KeyDown(const std::string& key);
  void optionList_LostFocus();
  void Timer1_Action();

  void cancel(bool refocus);
  // typedAfter: the key that picked the word, when it is also text to type after the word.
  void submit(const std::string& text, const std::string& typedAfter = "");
  void loadSuggestions(const std::vector<std::string>& options);
  void StartTimer();
  // Sends one message of the kind (with Info 2 and Info 3 when given); the receiver may have
  // filled Info 3.
  Variant Send(int kind, const Variant& argument = Variant(), const Variant& key = Variant());
  // Asks the editor for its options and reloads the list; false when there is nothing to show.
  bool Reload();

  bool optionSubmitted = false;
  std::unique_ptr<Listbox> mOptionList;
  std::unique_ptr<Timer> mTimer1;
};
