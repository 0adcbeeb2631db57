// CodeEditField: operations declared with the class but not built yet — word completion and the
// suggestion window, find, document symbols and printing. Each answers its neutral value.
#include "editor/control/CodeEditField.h"

void CodeEditField::AutocompleteCancelled(bool) {}
void CodeEditField::AutocompleteEOL() {}
void CodeEditField::AutocompleteManual() {}
void CodeEditField::AutocompleteOptionSelected(const std::string&) {}
std::shared_ptr<AutocompleteOptions> CodeEditField::CurrentAutocompleteOptions() { return nullptr; }
std::shared_ptr<TextSegment> CodeEditField::CurrentWord() { return nullptr; }
bool CodeEditField::fetchAutocompleteOptions() { return false; }

int32_t CodeEditField::Find(const std::string&, bool, bool, bool, int32_t) { return -1; }
std::shared_ptr<DocumentSymbol> CodeEditField::CaretSymbol() { return nullptr; }
std::vector<std::shared_ptr<DocumentSymbol>> CodeEditField::DocumentSymbols() { return {}; }
std::shared_ptr<DocumentSymbol> CodeEditField::SymbolAtLine(int32_t) { return nullptr; }
int32_t CodeEditField::SymbolCount() { return 0; }
std::shared_ptr<CodeEditFieldPrinter> CodeEditField::CodeEditFieldPrinterFor(Graphics&) { return nullptr; }
