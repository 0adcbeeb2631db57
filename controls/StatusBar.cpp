#include "controls/StatusBar.h"

#include "framework/Graphics.h"
#include "framework/Invariants.h"
#include "framework/Numbers.h"
#include "framework/SystemColors.h"
#include "framework/Window.h"

#include <algorithm>

namespace {

// A line that tells a failure never also reports success: the success report stands alone.
void CheckReport(const std::string& text) {
  static const std::string kSuccess = "Command completed successfully";
  if (text != kSuccess && text.find(kSuccess) != std::string::npos)
    Invariants::Fail("a status line reports success only on its own", "a status line's text", text);
}

}  // namespace

// One owner's messages: kept while the owner is behind, shown while it is in front.
class StatusBar::OwnerLane : public StatusLine {
public:
  explicit OwnerLane(StatusBar& bar) : mBar(bar) {}
  void Text(const std::string& text) override {
    ORVANE_CHECK_INVARIANTS(CheckReport(text));
    mText = text;
    if (mBar.mFrontLane == this) mBar.Show(text);
  }
  const std::string& Last() const { return mText; }
  void Keep(const std::string& text) { mText = text; }

private:
  StatusBar& mBar;
  std::string mText;
};

StatusBar::StatusBar(ControlHost host) : Canvas(host) {}

StatusBar::~StatusBar() = default;

void StatusBar::Text(const std::string& text) {
  ORVANE_CHECK_INVARIANTS(CheckReport(text));
  if (mFrontLane) mFrontLane->Keep(text);
  Show(text);
}

void StatusBar::Show(const std::string& text) {
  if (text == mText) return;
  mText = text;
  Refresh(false);
}

StatusLine* StatusBar::Lane(const void* owner) {
  auto& lane = mLanes[owner];
  if (!lane) lane = std::make_unique<OwnerLane>(*this);
  return lane.get();
}

void StatusBar::ShowLane(const void* owner) {
  mFrontLane = static_cast<OwnerLane*>(Lane(owner));
  Show(mFrontLane->Last());
}

void StatusBar::ForgetLanesExcept(const std::vector<const void*>& owners) {
  for (auto it = mLanes.begin(); it != mLanes.end();) {
    if (std::find(owners.begin(), owners.end(), it->first) != owners.end()) {
      ++it;
      continue;
    }
    if (mFrontLane == it->second.get()) mFrontLane = nullptr;
    it = mLanes.erase(it);
  }
}

void StatusBar::OnOpen() {
  Left(DefaultLeft());
  Height(DefaultHeight());
  Top(Window()->Height() - Height());
  if (MatchWindowWidth()) Width(Window()->Width() - Left());
  LockLeft(true);
  LockRight(true);
  LockBottom(true);
  RaiseEvent(Open);
}

void StatusBar::OnPaint(Graphics& g) {
  int w = Width(), h = Height();
  if (Window()->Composite()) {
    g.ForeColor(GetWindowBackgroundColor());
    g.FillRect(0, 0, w, h);
  }
  g.ForeColor(RGB(170, 170, 170));
  g.DrawLine(0, 0, w, 0);
  if (!MatchWindowWidth()) g.DrawLine(w - 1, 0, w - 1, h);
  g.ForeColor(RGB(0, 0, 0));
  int textWidth = Numbers::RealToInt32(g.StringWidth(mText));
  bool draw = true;
  int x = 0;
  switch (mAlignment) {
    case 0: x = 5; break;
    case 1: x = Numbers::RealToInt32((w - textWidth) / 2.0); break;
    case 2: x = w - textWidth - 5; break;
    default: draw = false;
  }
  // A text the bar cannot hold ends in an ellipsis where it is cut; the help tag holds it whole.
  const int room = w - 10;
  const bool cut = draw && room > 0 && textWidth > room;
  if (cut) x = 5;
  if (draw) g.DrawString(mText, x, h - 5, cut ? room : 0, cut);
  const std::string tag = cut ? mText : "";
  if (HelpTag() != tag) HelpTag(tag);
  RaiseEvent(Paint, g);
}

bool StatusBar::OnMouseDown(int, int) { return true; }

void StatusBar::OnMouseUp(int, int) { RaiseEvent(Clicked); }

// Only a compositing window asks, and none does; should one ever do, the window's own background
// keeps the black text readable (black, as it was first written, would hide it).
Color StatusBar::GetWindowBackgroundColor() const { return SystemColors::WindowBackground(); }
