// MouseCursor: the application-wide mouse cursor (the application object's MouseCursor). At most
// one override cursor is installed: setting another one replaces it, and StandardPointer removes it.
// Used by the button bar's resize thumb and the splitters; never stacks cursors.
#pragma once

enum class MouseCursor { StandardPointer, SplitterEastWest, SplitterNorthSouth, IBeam, Watch, FingerPointer };

namespace ApplicationCursor {

void Set(MouseCursor cursor);
MouseCursor Current();

}  // namespace ApplicationCursor
