// The screens the desktop shows: their bounds and the part left free by panels, in pixels. Screen 0
// is the main (primary) screen. Used to centre windows and to bring back a window whose saved
// position no screen shows. Reads only; never moves anything.
#pragma once

struct ScreenInfo {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int AvailableLeft = 0, AvailableTop = 0, AvailableWidth = 0, AvailableHeight = 0;
};

int ScreenCount();
// Screen index (0 is the main screen); a zero rectangle when there is no such screen.
ScreenInfo Screen(int index);
