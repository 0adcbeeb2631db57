// The framework's SpecialFolder: the user's standard folders. ApplicationData is $XDG_DATA_HOME
// (when it is an absolute path) or ~/.local/share, created when missing; the program's own folder
// lies inside it. Temporary is $TMPDIR or /tmp. Nothing here creates the program's own folder.
#pragma once

#include <memory>

class FolderItem;

namespace SpecialFolder {

std::shared_ptr<FolderItem> ApplicationData();
std::shared_ptr<FolderItem> Temporary();
std::shared_ptr<FolderItem> UserHome();

}  // namespace SpecialFolder
