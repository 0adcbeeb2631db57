/*
 * Hands each list of texts straight to the Listbox's own AddRow, so the row is added in one call.
 */
#include "controls/ListboxExtensions.h"

#include "framework/Listbox.h"

namespace ListboxExtensions {

void AddRowValues(Listbox& list, std::initializer_list<std::string_view> values) { list.AddRow(values); }

void AddRowValues(Listbox& list, const std::vector<std::string>& values) { list.AddRow(values); }

}  // namespace ListboxExtensions
