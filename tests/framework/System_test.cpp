// Platform services: the system version query, the application cursor, the beep and the clipboard.
#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "framework/Beep.h"
#include "framework/Clipboard.h"
#include "framework/MouseCursor.h"
#include "framework/System.h"

// By default "sysv" answers with at least 0x1000, and an unknown selector leaves value as it was.
TEST(System, GestaltAnswersAsMacOSXUnlessATestSaysOtherwise) {
  int32_t value = -1;
  ASSERT_TRUE(System::Gestalt("sysv", value));
  EXPECT_GE(value, 0x1000);
  value = -1;
  EXPECT_FALSE(System::Gestalt("nope", value));
  EXPECT_EQ(value, -1);
  // The test override replaces the answer, nullopt makes the selector unknown, and clearing
  // restores the default.
  System::SetGestaltForTests("sysv", 0x0FFF);
  ASSERT_TRUE(System::Gestalt("sysv", value));
  EXPECT_EQ(value, 0x0FFF);
  System::SetGestaltForTests("sysv", std::nullopt);
  EXPECT_FALSE(System::Gestalt("sysv", value));
  System::ClearGestaltForTests();
  EXPECT_TRUE(System::Gestalt("sysv", value));
}

TEST(System, DoubleClickTimeIsInTicks) {
  int32_t ticks = System::DoubleClickTicks();
  EXPECT_GT(ticks, 0);
  EXPECT_LT(ticks, 600);
}

// Repeated Set calls replace the override cursor instead of stacking them, and StandardPointer
// removes the override entirely.
TEST(System, TheApplicationCursorNeverStacksOverrides) {
  ApplicationCursor::Set(MouseCursor::SplitterEastWest);
  ApplicationCursor::Set(MouseCursor::SplitterEastWest);
  ApplicationCursor::Set(MouseCursor::IBeam);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
  EXPECT_EQ(ApplicationCursor::Current(), MouseCursor::IBeam);
  ApplicationCursor::Set(MouseCursor::StandardPointer);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(ApplicationCursor::Current(), MouseCursor::StandardPointer);
}

// Beep only has to raise the counter by one, so the test checks no sound.
TEST(System, BeepsAreCounted) {
  int64_t before = BeepCount();
  Beep();
  EXPECT_EQ(BeepCount(), before + 1);
}

// Non-ASCII text and quotes must come back from the clipboard byte for byte.
TEST(System, ClipboardHoldsPlainText) {
  Clipboard::Text("SELECT \"ü\";");
  EXPECT_TRUE(Clipboard::TextAvailable());
  EXPECT_EQ(Clipboard::Text(), "SELECT \"ü\";");
}
