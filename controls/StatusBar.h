// StatusBar: the one-line status strip on a window's bottom edge: a grey top line and one line of
// black text. The database window owns it; the window and its pages write to it through Text
// (inline, so this header stays light). It places itself at open; it never changes its window
// otherwise.
#pragma once

#include <functional>
#include <string>

#include "framework/Canvas.h"
#include "framework/Color.h"

class StatusBar : public Canvas {
public:
  explicit StatusBar(ControlHost host);

  // 0 left, 1 centred, 2 right; any other value shows no text.
  int Alignment() const { return mAlignment; }
  void Alignment(int value) { mAlignment = value; }
  // Take effect when the bar opens.
  int DefaultHeight() const { return mDefaultHeight; }
  void DefaultHeight(int value) { mDefaultHeight = value; }
  int DefaultLeft() const { return mDefaultLeft; }
  void DefaultLeft(int value) { mDefaultLeft = value; }
  bool MatchWindowWidth() const { return mMatchWindowWidth; }
  void MatchWindowWidth(bool value) { mMatchWindowWidth = value; }

  // Write-only. Compared exactly: a change of letter case alone is a change and is shown.
  void Text(const std::string& text) {
    if (text == mText) return;
    mText = text;
    Refresh(false);
  }

  // Raised on the mouse-up that ends any press on the bar, wherever it is released.
  std::function<void()> Clicked;

protected:
  void OnOpen() override;
  void OnPaint(Graphics& g) override;
  bool OnMouseDown(int x, int y) override;
  void OnMouseUp(int x, int y) override;

private:
  Color GetWindowBackgroundColor() const;

  int mAlignment = 0;
  int mDefaultHeight = 20;
  int mDefaultLeft = 0;
  bool mMatchWindowWidth = true;
  std::string mText;
};
