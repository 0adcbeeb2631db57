// ListboxExtensions: filling a row of a plain framework Listbox from a list of texts, as the
// database information page fills its property list. Adds rows only; never touches tags.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class Listbox;

namespace ListboxExtensions {

// Adds a row and sets its cells from the values, first to last; values past the last column are
// dropped.
void AddRowValues(Listbox& list, std::initializer_list<std::string_view> values);
void AddRowValues(Listbox& list, const std::vector<std::string>& values);

}  // namespace ListboxExtensions
