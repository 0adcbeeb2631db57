// RunStyle: how one styled run of a line is drawn (its kind, colours and styles), interned once for
// the whole program so that a line keeps a small number per run instead of an object. Used by the
// lines, their painting and the syntax scanner. An id, once given, names the same style for good.
#pragma once

#include "framework/Color.h"

#include <cstdint>
#include <string>

struct RunStyle {
  int32_t kind = 0;  // TextSegment kind codes
  Color text;
  Color background;  // black stands for no background
  bool bold = false;
  bool italic = false;
  bool underline = false;

  bool HasBackground() const { return background.ToRGB() != 0; }
  bool operator==(const RunStyle& o) const {
    return kind == o.kind && text == o.text && background == o.background && bold == o.bold && italic == o.italic &&
           underline == o.underline;
  }
};

namespace RunStyles {

// The id of the style, made on first use (any thread).
uint32_t Intern(const RunStyle& style);
// The style of an id that Intern gave.
const RunStyle& Get(uint32_t id);
// Whether the style of the id has a background colour: one bit read, for walks over many runs.
bool HasBackground(uint32_t id);

// A small number per font name, so a line remembers the font its widths were measured in without
// a string of its own; 0 stands for none.
uint32_t FontId(const std::string& name);

}  // namespace RunStyles
