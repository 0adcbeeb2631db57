// Scroll bars: the value stays in range and every real change is reported once.
#include <QScrollBar>
#include <gtest/gtest.h>

#include "framework/ScrollBar.h"
#include "framework/Window.h"

TEST(ScrollBar, ValueIsClampedAndEachRealChangeIsReportedOnce) {
  Window w(200, 200);
  ScrollBar bar(w);
  bar.SetBounds(180, 0, 16, 200);
  std::vector<int> seen;
  bar.ValueChanged = [&] { seen.push_back(bar.Value()); };
  bar.Minimum(0);
  bar.Maximum(50);
  bar.Value(20);
  bar.Value(20);   // unchanged: no event
  bar.Value(80);   // clamped to 50
  bar.Maximum(10); // the range shrinks under the value
  bar.Value(-5);
  EXPECT_EQ(seen, (std::vector<int>{20, 50, 10, 0}));
  bar.LineStep(3);
  bar.PageStep(9);
  EXPECT_EQ(bar.LineStep(), 3);
  EXPECT_EQ(bar.PageStep(), 9);
}

TEST(ScrollBar, OrientationFollowsItsShape) {
  Window w(200, 200);
  ScrollBar bar(w);
  bar.SetBounds(0, 0, 16, 100);
  EXPECT_EQ(static_cast<QScrollBar*>(bar.NativeWidget())->orientation(), Qt::Vertical);
  bar.SetBounds(0, 184, 200, 16);
  EXPECT_EQ(static_cast<QScrollBar*>(bar.NativeWidget())->orientation(), Qt::Horizontal);
}
