// StatusBar: the one-line status strip on a window's bottom edge: a grey top line and one line of
// black text. The database window owns it and lends each tab's page a lane of its own: a lane
// keeps what its page last said, and the bar shows the lane of the tab in front, so switching tabs
// brings back that tab's message. It places itself at open; it never changes its window otherwise.
// A message longer than the bar is never silently cut: the bar marks the cut and shows it whole
// when the pointer rests on it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/StatusLine.h"
#include "framework/Canvas.h"
#include "framework/Color.h"

class StatusBar : public Canvas, public StatusLine {
public:
  explicit StatusBar(ControlHost host);
  ~StatusBar() override;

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

  // Write-only. Shows the text now, as the last message of the lane in front when there is one.
  // Compared exactly: a change of letter case alone is a change and is shown. A text wider than
  // the bar is cut with an ellipsis at its end and shown whole in the bar's help tag.
  void Text(const std::string& text) override;
  // The text the bar shows now, whole.
  const std::string& ShownText() const { return mText; }

  // The lane of an owner (a tab), made on first use; it lives until ForgetLanesExcept drops it.
  StatusLine* Lane(const void* owner);
  // The owner's lane comes to the front: the bar shows its last message ("" before any).
  void ShowLane(const void* owner);
  // Drops the lanes of every other owner (tabs that are gone).
  void ForgetLanesExcept(const std::vector<const void*>& owners);

  // Raised on the mouse-up that ends any press on the bar, wherever it is released.
  std::function<void()> Clicked;

protected:
  void OnOpen() override;
  void OnPaint(Graphics& g) override;
  bool OnMouseDown(int x, int y) override;
  void OnMouseUp(int x, int y) override;

private:
  class OwnerLane;
  Color GetWindowBackgroundColor() const;
  void Show(const std::string& text);

  int mAlignment = 0;
  int mDefaultHeight = 20;
  int mDefaultLeft = 0;
  bool mMatchWindowWidth = true;
  std::string mText;
  std::map<const void*, std::unique_ptr<OwnerLane>> mLanes;
  OwnerLane* mFrontLane = nullptr;
};
