// Word completion in the code editor: the inline suggestion at a line end and its acceptance, the
// pop-up list with its keys, clicks and closing, completion inside a word, and the window's
// messages. Typing is done through the editor's own text changes; the owner is a small word list
// answering as the SQL editor page does (no common prefix unless a test sets one).
#include "EditorFixture.h"

#include "editor/control/AutocompleteOptions.h"
#include "editor/control/SuggestionWindow.h"
#include "editor/model/Message.h"
#include "editor/model/MessageCenter.h"
#include "editor/model/MessageReceiver.h"
#include "framework/Listbox.h"
#include "framework/Screen.h"
#include "framework/Strings.h"
#include "framework/TextCompare.h"
#include "framework/Timer.h"
#include "support/Wait.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <map>
#include <string>
#include <vector>

namespace {

// With ORVANE_SHOTS set, what the editor shows is also saved there as pictures to look at.
QString Shots() { return qEnvironmentVariable("ORVANE_SHOTS"); }

class CompletionField : public TestField {
public:
  using TestField::TestField;
  using CodeEditField::AutocompleteManual;
  using CodeEditField::AutocompleteSuggestionInsertionX;
  using CodeEditField::currentSuggestionWindow;
  using CodeEditField::CurrentWord;
  using CodeEditField::trailingSuggestion;
};

// Listens to a suggestion window's messages beside the editor, counting them by kind.
class WindowListener : public MessageReceiver {
public:
  explicit WindowListener(const void* window) : mWindow(window) { MessageCenter::registerForMessage(this, window); }
  ~WindowListener() override { MessageCenter::unregisterForMessage(this, mWindow); }
  void receiveMessage(Message& message) override { ++kinds[message.Info(1).IntegerValue()]; }
  std::map<int64_t, int> kinds;

private:
  const void* mWindow;
};

class CompletionTest : public ::testing::Test {
protected:
  void SetUp() override {
    field.SetBounds(0, 0, 400, 200);
    field.TextFont("System");
    field.TextSize(10);
    field.BackColor(Color::FromRGB(0xFFFFFF));
    field.TextColor(Color::FromRGB(0x000000));
    field.EnableAutocomplete = true;
    field.AutocompleteOptionsForPrefix = [this](const std::string& prefix) -> std::shared_ptr<AutocompleteOptions> {
      ++requests;
      lastPrefix = prefix;
      auto options = std::make_shared<AutocompleteOptions>();
      options->Prefix = prefix;
      options->LongestCommonPrefix = commonPrefix;
      for (const std::string& word : words)
        if (TextEquals(Left(word, Len(prefix)), prefix)) options->Options.push_back(word);
      return options;
    };
    window.Show();
    field.SetFocus();
    UiEvents::Process();
  }
  void TearDown() override {
    if (auto popup = field.currentSuggestionWindow) popup->Close();
    UiEvents::Process(30);
  }
  // Puts the text in and the caret at the marker "|", then types the text after it at the caret.
  void Type(const std::string& before, const std::string& typed) {
    const int bar = InStrExact(1, before, "|");
    const std::string text = bar ? Left(before, bar - 1) + Mid(before, bar + 1) : before;
    field.Text(text);
    field.SelStart(bar ? bar - 1 : Len(text));
    for (const std::string& c : Split(typed, "")) field.Insert(field.CaretPos(), c);
  }
  std::shared_ptr<SuggestionWindow> OpenPopup() {
    field.AutocompleteManual();
    auto popup = field.currentSuggestionWindow;
    EXPECT_TRUE(popup && popup->Visible());
    // What the window system says of the new pop-up (the offscreen one makes it active) comes
    // before any key the user can press in it; arriving after the pop-up closed, it would make the
    // closed pop-up the active window.
    UiEvents::Process();
    return popup;
  }
  static std::vector<std::string> Rows(SuggestionWindow& popup) {
    std::vector<std::string> rows;
    for (int i = 0; i < popup.optionList().ListCount(); ++i) rows.push_back(popup.optionList().Cell(i, 0));
    return rows;
  }
  static bool Key(SuggestionWindow& popup, int qtKey, const QString& text = {}) {
    return UiEvents::Key(popup.optionList().NativeWidget(), qtKey, {}, text);
  }

  std::vector<std::string> words{"SELECT", "SET", "SAVEPOINT", "Track.Name", "Track.TrackId", "UPDATE"};
  std::string commonPrefix;
  int requests = 0;
  std::string lastPrefix;
  Window window{500, 300};
  CompletionField field{window};
};

TEST_F(CompletionTest, TypingAPrefixAtALineEndShowsTheRestOfTheOnlyCandidateInGrey) {
  Type("", "sel");
  EXPECT_EQ(field.trailingSuggestion, "ECT");
  int32_t x = 0, y = 0;
  field.XYAtCharPos(3, 0, x, y);
  EXPECT_EQ(field.AutocompleteSuggestionInsertionX, x);
  field.InvalidateAllLines();
  const QImage shot = UiEvents::Snapshot(field);
  if (!Shots().isEmpty()) shot.save(Shots() + "/inline-completion.png");
  bool grey = false;
  for (int j = 0; j < field.TextHeight() && !grey; ++j)
    for (int i = x; i < x + 30 && !grey; ++i) grey = shot.pixel(i, j) == qRgb(0xAA, 0xAA, 0xAA);
  EXPECT_TRUE(grey) << "the suggestion is drawn after the caret";

  // A text as long as the only candidate but another text still gets the suggestion.
  Type("ab ", "sel");
  EXPECT_EQ(field.trailingSuggestion, "ECT");
}

TEST_F(CompletionTest, AcceptingTheInlineSuggestionCompletesTheWordInTheOptionsCaseOrKeepsWhatWasTyped) {
  struct Case {
    bool standardCase;
    const char* want;
  } cases[] = {{true, "SELECT"}, {false, "selECT"}};
  for (const Case& c : cases) {
    field.AutocompleteAppliesStandardCase = c.standardCase;
    Type("", "sel");
    field.AutocompleteManual();
    EXPECT_EQ(field.Text(), c.want);
    EXPECT_EQ(field.CaretPos(), 6);
    EXPECT_EQ(field.trailingSuggestion, "") << "the completed word suggests nothing more";
    EXPECT_FALSE(field.currentSuggestionWindow);
  }
}

TEST_F(CompletionTest, WhenNothingIsLeftToSuggestNoSuggestionAppears) {
  struct Case {
    const char* what;
    const char* before;
    const char* typed;
  } cases[] = {
      {"the only candidate is the whole text", "", "select"},
      {"the caret before text on its line", "| FROM t", "sel"},
      {"a word nobody knows", "", "zz"},
      {"a lone dot", "x ", "."},
  };
  for (const Case& c : cases) {
    requests = 0;
    Type(c.before, c.typed);
    EXPECT_EQ(field.trailingSuggestion, "") << c.what;
  }
  EXPECT_EQ(requests, 0) << "a lone dot asks nobody";
}

TEST_F(CompletionTest, SeveralCandidatesShowAnEllipsisAndTheManualRequestOpensTheListBelowTheCaret) {
  Type("", "s");
  EXPECT_EQ(field.trailingSuggestion, "\u2026");
  auto popup = OpenPopup();
  ASSERT_TRUE(popup);
  EXPECT_EQ(Rows(*popup), (std::vector<std::string>{"SELECT", "SET", "SAVEPOINT"}));
  EXPECT_EQ(popup->optionList().ListIndex(), 0);
  EXPECT_EQ(popup->Height(), 3 * 14 + 4);
  int32_t x = 0, y = 0, fx = 0, fy = 0;
  field.XYAtCharPos(1, 0, x, y);
  field.ScreenPosition(fx, fy);
  EXPECT_EQ(popup->Left(), fx + x);
  EXPECT_EQ(popup->Top(), fy + y);

  // A common prefix from the owner is suggested up to where the candidates part.
  commonPrefix = "S";
  words = {"SELECT", "SELF"};
  Type("", "s");
  EXPECT_EQ(field.trailingSuggestion, "\u2026");
  commonPrefix = "SEL";
  Type("", "s");
  EXPECT_EQ(field.trailingSuggestion, "EL\u2026");
}

TEST_F(CompletionTest, ReturnChoosesTheSelectedRowReplacingEveryTypedCharacterAndTheWindowClosesSoonAfter) {
  Type("SELECT * FROM ", "Track.");
  EXPECT_EQ(lastPrefix, "Track.") << "dots belong to the word";
  auto popup = OpenPopup();
  ASSERT_TRUE(popup);
  WindowListener listener(popup.get());
  EXPECT_EQ(Rows(*popup), (std::vector<std::string>{"Track.Name", "Track.TrackId"}));
  Key(*popup, Qt::Key_Down);
  EXPECT_EQ(popup->optionList().ListIndex(), 1);
  Key(*popup, Qt::Key_Return);
  EXPECT_EQ(field.Text(), "SELECT * FROM Track.TrackId");
  EXPECT_FALSE(field.currentSuggestionWindow);
  EXPECT_EQ(popup->Timer1().Mode(), Timer::ModeSingle);
  EXPECT_FALSE(popup->IsClosed()) << "closing waits for the timer";
  EXPECT_TRUE(WaitUntil([&] { return field.HasFocus(); })) << "the editor has the focus back";
  // The list losing the focus after the choice sends nothing more.
  field.SetFocus();
  EXPECT_TRUE(WaitUntil([&] { return popup->IsClosed(); }));
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(listener.kinds, (std::map<int64_t, int>{{4, 1}}));
}

TEST_F(CompletionTest, SpaceTabAndAClickChooseAndEscapeBackspaceAndDeleteCancelWithoutTouchingTheText) {
  // Space is text too: it picks the word and is then typed after it.
  struct Case {
    const char* what;
    int qtKey;
    QString text;
    const char* want;
    int kind;
  } cases[] = {
      {"Space", Qt::Key_Space, " ", "x SELECT ", 4},   {"Tab", Qt::Key_Tab, "\t", "x SELECT", 4},
      {"Enter", Qt::Key_Enter, "\r", "x SELECT", 4},  {"Escape", Qt::Key_Escape, "", "x s", 1},
      {"Backspace", Qt::Key_Backspace, "", "x s", 1}, {"Delete", Qt::Key_Delete, "", "x s", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Type("x ", "s");
    auto popup = OpenPopup();
    if (!popup) continue;
    WindowListener listener(popup.get());
    EXPECT_TRUE(Key(*popup, c.qtKey, c.text));
    EXPECT_EQ(field.Text(), c.want);
    EXPECT_EQ(listener.kinds, (std::map<int64_t, int>{{c.kind, 1}}));
    // The desktop hands the focus back once the pop-up's window lets it go, a moment later.
    EXPECT_TRUE(WaitUntil([&] { return field.HasFocus(); })) << "the editor has the focus back";
    EXPECT_TRUE(WaitUntil([&] { return popup->IsClosed(); }));
  }

  // A click takes the clicked row, whichever row was selected.
  Type("x ", "s");
  auto popup = OpenPopup();
  ASSERT_TRUE(popup);
  int left = 0, top = 0, width = 0, height = 0;
  popup->optionList().CellBounds(2, 0, left, top, width, height);
  QWidget* view = popup->optionList().NativeWidget();
  QWidget* viewport = view->findChild<QWidget*>("qt_scrollarea_viewport");
  UiEvents::Click(viewport ? viewport : view, left + 5, top + height / 2);
  EXPECT_EQ(field.Text(), "x SAVEPOINT");
  EXPECT_TRUE(WaitUntil([&] { return popup->IsClosed(); }));
}

TEST_F(CompletionTest, ArrowsStayInTheListAndOtherKeysGoToTheEditorWhichReloadsTheList) {
  Type("", "s");
  auto popup = OpenPopup();
  ASSERT_TRUE(popup);
  WindowListener listener(popup.get());
  for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up}) Key(*popup, key);
  EXPECT_TRUE(listener.kinds.empty()) << "arrows are the list's own";
  EXPECT_EQ(field.Text(), "s");

  // The editor's options move on as the word grows; the next key the list passes on reloads it
  // (a function key, which the editor itself leaves alone).
  field.Insert(field.CaretPos(), "e");
  Key(*popup, Qt::Key_F5);
  EXPECT_EQ(listener.kinds[3], 1);
  EXPECT_EQ(listener.kinds[2], 1);
  EXPECT_EQ(Rows(*popup), (std::vector<std::string>{"SELECT", "SET"}));
  EXPECT_EQ(popup->optionList().ListIndex(), 0);
  EXPECT_TRUE(popup->Visible());

  // Once nothing is left the list cancels and the editor gets the focus.
  field.Insert(field.CaretPos(), "q");
  Key(*popup, Qt::Key_F5);
  EXPECT_EQ(listener.kinds[1], 1);
  EXPECT_FALSE(field.currentSuggestionWindow);
  EXPECT_TRUE(WaitUntil([&] { return field.HasFocus(); }));
}

TEST_F(CompletionTest, AClickOutsideThePopupClosesItAndCancelsWithoutTakingTheFocusBack) {
  Type("", "s");
  auto popup = OpenPopup();
  ASSERT_TRUE(popup);
  WindowListener listener(popup.get());
  EXPECT_EQ(QApplication::activePopupWidget(), popup->NativeWidget());
  // A real press on the editor's window: the desktop routes it to the pop-up, which closes.
  QWindow* editorWindow = window.NativeWidget()->windowHandle();
  const QPoint inEditor = field.NativeWidget()->mapTo(window.NativeWidget(), QPoint(300, 150));
  QTest::mouseClick(editorWindow, Qt::LeftButton, {}, inEditor);
  UiEvents::Process(30);
  EXPECT_EQ(listener.kinds[1], 1);
  EXPECT_EQ(listener.kinds[4], 0);
  EXPECT_FALSE(field.currentSuggestionWindow);
  EXPECT_TRUE(popup->IsClosed());
  EXPECT_EQ(field.Text(), "s");
}

TEST_F(CompletionTest, CompletingInsideAWordReplacesExactlyThatWord) {
  words = {"SELECT"};
  struct Case {
    bool standardCase;
    const char* want;
  } cases[] = {{true, "x = SELECT FROM t"}, {false, "x = selecT FROM t"}};
  for (const Case& c : cases) {
    field.AutocompleteAppliesStandardCase = c.standardCase;
    Type("x = sel|ec FROM t", "");
    EXPECT_EQ(field.CurrentWord()->offset(), 4);
    EXPECT_EQ(field.CurrentWord()->length(), 5);
    EXPECT_EQ(field.trailingSuggestion, "") << "no inline suggestion inside a line";
    auto popup = OpenPopup();
    if (!popup) continue;
    Key(*popup, Qt::Key_Return);
    EXPECT_EQ(field.Text(), c.want);
  }
}

// Where the owner chose a line-end form for the text, a completion word still goes in as it is,
// with the typed word or the selection it replaces: a line end in a name is the name's own.
TEST_F(CompletionTest, ACompletionWordKeepsItsOwnLineEnds) {
  words = {"two\nlines", "two\nthings"};
  field.LineEnding("\r\n");
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "the word selected" : "the word typed");
    Type("SELECT * FROM ", "tw");
    auto popup = OpenPopup();
    if (!popup) continue;
    if (selected) {
      field.SelStart(14);
      field.SelLength(2);
    }
    Key(*popup, Qt::Key_Return);
    EXPECT_EQ(field.Text(), "SELECT * FROM two\nlines");
  }
}

TEST_F(CompletionTest, OpeningASecondPopupClosesTheFirstAndOnlyTheNewOneIsHeard) {
  Type("", "s");
  auto first = OpenPopup();
  ASSERT_TRUE(first);
  field.AutocompleteManual();
  auto second = field.currentSuggestionWindow;
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->IsClosed());
  EXPECT_FALSE(first->Visible());
  // The first window's late choice reaches nobody.
  Key(*first, Qt::Key_Return);
  EXPECT_EQ(field.Text(), "s");
  EXPECT_EQ(field.currentSuggestionWindow, second);
  Key(*second, Qt::Key_Return);
  EXPECT_EQ(field.Text(), "SELECT");
}

TEST_F(CompletionTest, TheOwnerMayMoveThePopupAndTheScreenBoundsItsHeightAndBottom) {
  const ScreenInfo screen = Screen(0);
  const int bottom = screen.AvailableTop + screen.AvailableHeight;
  field.ShouldDisplaySuggestionWindowAtPos = [&](int& x, int& y) {
    x = 40;
    y = bottom - 20;
    return true;
  };
  words.clear();
  for (int i = 0; i < 200; ++i) words.push_back("col" + std::to_string(1000 + i));
  words.push_back("col_a_rather_long_name_that_needs_a_wider_list");
  Type("", "col");
  auto popup = OpenPopup();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->Height(), std::min(201 * 14 + 4, screen.AvailableHeight / 2));
  EXPECT_EQ(popup->Left(), 40);
  EXPECT_EQ(popup->Top(), bottom - popup->Height()) << "moved up to end at the screen's bottom";
  const int wide = popup->Width();
  EXPECT_GT(wide, 120);
  if (!Shots().isEmpty()) popup->NativeWidget()->grab().save(Shots() + "/suggestion-window.png");

  // Fewer, shorter rows: lower, but never narrower.
  field.Insert(field.CaretPos(), "100");
  Key(*popup, Qt::Key_F5);
  EXPECT_EQ(Rows(*popup).size(), 10u);
  EXPECT_EQ(popup->Height(), 10 * 14 + 4);
  EXPECT_EQ(popup->Width(), wide);
}

TEST_F(CompletionTest, AnEditorThatGoesClosesItsOpenPopup) {
  std::weak_ptr<SuggestionWindow> left;
  {
    CompletionField other(window);
    other.SetBounds(0, 0, 200, 100);
    other.AutocompleteOptionsForPrefix = field.AutocompleteOptionsForPrefix;
    window.OpenControls();
    other.Text("s");
    other.SelStart(1);
    other.AutocompleteManual();
    ASSERT_TRUE(other.currentSuggestionWindow);
    ASSERT_TRUE(other.currentSuggestionWindow->Visible());
    left = other.currentSuggestionWindow;
  }
  ASSERT_FALSE(left.expired());
  EXPECT_TRUE(left.lock()->IsClosed());
  UiEvents::Process(30);
  EXPECT_TRUE(left.expired()) << "nothing keeps the closed pop-up";
}

}  // namespace
