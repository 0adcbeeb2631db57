// A code editor in a shown window under the offscreen platform, with the real SQL definition, for
// the control's tests. TestField opens the protected members the tests look at.
#pragma once

#include "editor/control/CodeEditField.h"
#include "editor/highlight/HighlightDefinition.h"
#include "editor/highlight/LineHighlighter.h"
#include "editor/model/LineManager.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "framework/Window.h"
#include "prefs/BundleResources.h"
#include "support/UiEvents.h"

#include "framework/Clock.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>

// Re-exports protected members of CodeEditField as public through using-declarations, so the tests
// can call and read them directly; the constructors are inherited unchanged.
class TestField : public CodeEditField {
public:
  using CodeEditField::CodeEditField;
  using CodeEditField::BookmarkTable;
  using CodeEditField::CurrentEventID;
  using CodeEditField::HandleKeyDown;
  using CodeEditField::HandleKeyDownOriginal;
  using CodeEditField::IndentBlockEndLine;
  using CodeEditField::IndentNewLine;
  using CodeEditField::indentStr;
  using CodeEditField::IsAlpha;
  using CodeEditField::IsBlockChar;
  using CodeEditField::IsWhitespace;
  using CodeEditField::matchesRegex;
  using CodeEditField::moveCaretRight;
  using CodeEditField::NextBlockChar;
  using CodeEditField::nextAlpha;
  using CodeEditField::nextCharInSet;
  using CodeEditField::nextNonAlpha;
  using CodeEditField::nextNonWhitespace;
  using CodeEditField::OpeningBlockLineForLine;
  using CodeEditField::PreviousBlockChar;
  using CodeEditField::previousAlpha;
  using CodeEditField::previousCharInSet;
  using CodeEditField::previousNonAlpha;
  using CodeEditField::previousNonWhitespace;
  using CodeEditField::ReindentLine;
  using CodeEditField::Reverse;
  using CodeEditField::SelectedTextDragImage;
  using CodeEditField::caretDesiredColumn;
  using CodeEditField::changeScrollValues;
  using CodeEditField::changeSelection;
  using CodeEditField::FoldingOffset;
  using CodeEditField::Highlight;
  using CodeEditField::highlighter;
  using CodeEditField::LineNumOffset;
  using CodeEditField::lines;
  using CodeEditField::offsetForXPos;
  using CodeEditField::OnGotFocus;
  using CodeEditField::OnLostFocus;
  using CodeEditField::PageDown;
  using CodeEditField::PageUp;
  using CodeEditField::ScrollEnd;
  using CodeEditField::ScrollHome;
  using CodeEditField::TextStorage;
  using CodeEditField::UndoMgr;
  using CodeEditField::ViewToCharPos;
  using CodeEditField::XposForOffset;
  using CodeEditField::XYAtCharPos;
  int32_t LinesOnScreen() const { return linesOnScreen; }
  bool HasFocus() const { return hasFocus; }
  // True while any of the three drag fields is set, so a test can tell whether a press has started
  // a drag of the selected text that has not ended yet.
  bool TextDragPending() const { return DragTextOnDrag || DragTextSelection || DragSource; }
};

// Loads the SQL definition from the application bundle the first time it is asked for, and returns
// that same object to every later caller in the process. A change one test makes to it is
// therefore seen by the tests that run after it. The result is null when there are no bundle
// resources or when loading fails.
inline std::shared_ptr<HighlightDefinition> SqlDefinition() {
  static std::shared_ptr<HighlightDefinition> definition = [] {
    auto def = std::make_shared<HighlightDefinition>();
    auto resources = BundleResources::GetApplicationBundleResources();
    // Reading stops at the first failure, and the pointer is reset so that callers get null
    // instead of a partly loaded definition.
    if (!resources || !def->loadFromXmlFile(resources->Child("SQL.xmldata")->NativePath())) def.reset();
    return def;
  }();
  return definition;
}

class EditorTest : public ::testing::Test {
protected:
  // Gives each test the same field size, font and text size before it starts.
  void SetUp() override {
    field.SetBounds(0, 0, 400, 200);
    field.TextFont("System");
    field.TextSize(10);
  }
  // Shows the window, then processes the pending UI events so that the showing has been handled
  // before the test goes on.
  void Show() {
    window.Show();
    UiEvents::Process();
  }
  // Runs the highlighter to its end on this thread.
  void Highlight() {
    // Runs slices until RunNextSlice returns false. The lines are then all invalidated so that the
    // field is drawn again with the colours the slices produced.
    while (Thread::RunNextSlice()) {
    }
    field.InvalidateAllLines();
  }
  QImage Shot() { return UiEvents::Snapshot(field); }
  // The clock pinned at a tick count (1/60 s), so undo groups and double clicks are decided here.
  static void SetTicks(int64_t ticks) { Clock::SetTestMicroseconds(static_cast<double>(ticks) * 1e6 / 60.0); }
  // Passing nullopt unpins the clock, so no test inherits the tick count an earlier test set. For
  // example, SetTicks(60) pins the clock at 1e6 microseconds, which is one second.
  void TearDown() override { Clock::SetTestMicroseconds(std::nullopt); }
  // Real key presses: each character of the text typed, or one special key.
  void Type(const std::string& text) {
    // Iterating a QString gives UTF-16 units, so a character outside the Basic Multilingual Plane
    // would be sent as two key presses.
    for (QChar c : QString::fromStdString(text)) {
      // A newline is sent as Return carrying "\r", and a tab as Tab. Any other character uses its
      // upper-case code as the key and the character itself as the text, so 'a' is sent as key
      // 0x41 with the text "a".
      if (c == '\n')
        UiEvents::Key(field, Qt::Key_Return, {}, "\r");
      else if (c == '\t')
        UiEvents::Key(field, Qt::Key_Tab, {}, "\t");
      else
        UiEvents::Key(field, c.toUpper().unicode(), {}, QString(c));
    }
  }
  // Returns whatever UiEvents::Key reports for the press.
  bool Press(int qtKey, Qt::KeyboardModifiers mods = {}) { return UiEvents::Key(field, qtKey, mods); }
  // Sets the alpha byte so the value can be compared with QImage::pixel's ARGB value; for example,
  // 0x00AA00 becomes 0xFF00AA00.
  static QRgb Rgb(uint32_t rgb) { return 0xFF000000u | rgb; }
  // Whether any pixel of the rectangle has exactly the colour.
  static bool Has(const QImage& image, int x, int y, int w, int h, uint32_t rgb) {
    // Both loops are clamped to the image, so a rectangle that is partly outside it is searched
    // only where it overlaps. A rectangle that is wholly outside the image, or has no size, gives
    // false.
    for (int j = std::max(y, 0); j < std::min(y + h, image.height()); ++j)
      for (int i = std::max(x, 0); i < std::min(x + w, image.width()); ++i)
        if (image.pixel(i, j) == Rgb(rgb)) return true;
    return false;
  }

  // The window is declared before the field, so it is built first and destroyed last, and the
  // field never outlives the window it was built on.
  Window window{500, 300};
  TestField field{window};
};
