// The tab strip's bundle pictures as the strip, its tabs and their buttons use them:
// TabPicture(tabBackground) answers the bundle's own picture, or, while its file is missing or
// unreadable, a plain stand-in of the same size and role drawn here (square tab ends, flat colours),
// so a damaged installation still shows working tabs. A missing file is reported once on the
// standard error stream. Used only by the tab strip's classes; never answers nil for one of the 34
// tab strip pictures.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Picture;

using PictureAccessor = std::shared_ptr<Picture> (*)();

// accessor is one of the tab strip's picture accessors of ProjectPictures.h.
std::shared_ptr<Picture> TabPicture(PictureAccessor accessor);

namespace TabStripPictures {

// Tests: the pictures named here (accessor names) act as missing from the bundle.
void SetMissingForTests(std::vector<std::string> names);

}  // namespace TabStripPictures
