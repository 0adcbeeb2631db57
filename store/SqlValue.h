// The object store's SQL literal of one column value, used by the records when they build their
// statements. Numbers are written in the C locale, integers exactly and reals so that they read
// back as the same value; texts are quoted with inner quotes doubled. Never emits more than a literal
// or a name.
#pragma once

#include "framework/Variant.h"

#include <string>

namespace Trevast {

// nil gives '' (the empty text); a kind with no literal (date, colour, object) gives the empty text.
std::string SqlValue(const Variant& value);
// A text as a quoted SQL literal: 'It''s'.
std::string SqlText(const std::string& text);
// A table or column name as one SQL token ([Name], or "Na]me" with inner double quotes doubled):
// names come from the file and must never change what a statement does.
std::string SqlName(const std::string& name);

}  // namespace Trevast
