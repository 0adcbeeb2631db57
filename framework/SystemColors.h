// SystemColors: the platform's standard colours (text, selection highlight, window background,
// dark bevel), read from the application palette at each call. Used by owner-drawn controls.
#pragma once

#include "framework/Color.h"

namespace SystemColors {

Color Text();
Color Highlight();
Color WindowBackground();
Color DarkBevel();

}  // namespace SystemColors
