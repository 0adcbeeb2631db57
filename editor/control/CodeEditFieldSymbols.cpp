// CodeEditField: the document-symbol queries. The highlighter gives each line the symbols found in
// it (offsets from the line's start) and the control records which lines carry any; these answer
// new DocumentSymbol objects with offsets in the whole text, so an owner that changes one changes
// nothing in the control.
#include "editor/control/CodeEditField.h"

#include "editor/highlight/SymbolsDefinition.h"
#include "editor/model/LineManager.h"
#include "framework/Dictionary.h"
#include "framework/Thread.h"

namespace {

std::shared_ptr<DocumentSymbol> InText(const TextLine& line, const Variant& value) {
  auto symbol = value.As<DocumentSymbol>();
  if (!symbol) return nullptr;
  return std::make_shared<DocumentSymbol>(symbol->Name, line.offset() + symbol->Offset, symbol->Type);
}

// The first symbol of a line that has any, nil otherwise (a line being highlighted anew has none).
std::shared_ptr<DocumentSymbol> FirstSymbol(const std::shared_ptr<TextLine>& line) {
  if (!line || !line->LineSymbols || line->LineSymbols->Count() == 0) return nullptr;
  return InText(*line, line->LineSymbols->ValueAt(0));
}

// The block-start line of the innermost block around the line (the line itself when it starts a
// block and no block encloses it before line 0); -1 for a line in no block.
int32_t OpeningBlockLine(const LineManager& table, int32_t index) {
  int32_t opening = table.previousBlockStartLine(index, true);
  auto line = table.getLine(index);
  if (opening <= 0 && line && line->isBlockStart) opening = index;
  return opening;
}

}  // namespace

std::optional<std::vector<std::shared_ptr<DocumentSymbol>>> CodeEditField::DocumentSymbols() {
  if (!CurrentDocumentSymbols) return std::nullopt;
  std::vector<std::shared_ptr<DocumentSymbol>> symbols;
  for (const Variant& key : CurrentDocumentSymbols->Keys()) {
    auto line = key.As<TextLine>();
    if (line && line->LineSymbols) {
      for (const Variant& value : line->LineSymbols->Values())
        if (auto symbol = InText(*line, value)) symbols.push_back(std::move(symbol));
    }
    Thread::YieldPoint();
  }
  return symbols;
}

int32_t CodeEditField::SymbolCount() { return CurrentDocumentSymbols ? CurrentDocumentSymbols->Count() : 0; }

std::shared_ptr<DocumentSymbol> CodeEditField::SymbolAtLine(int32_t index) {
  auto table = lines();
  // Each pass moves at least one line up, so the walk ends above the first line.
  while (auto line = table->getLine(index)) {
    if (auto own = FirstSymbol(line)) return own;
    if (line->isBlockStart) {
      if (auto above = FirstSymbol(table->getLine(index - 1))) return above;
    }
    const int32_t opening = OpeningBlockLine(*table, index);
    if (opening < 0) return nullptr;
    if (auto symbol = FirstSymbol(table->getLine(opening))) return symbol;
    if (auto symbol = FirstSymbol(table->getLine(opening - 1))) return symbol;
    index = opening - 1;
  }
  return nullptr;
}

std::shared_ptr<DocumentSymbol> CodeEditField::CaretSymbol() { return SymbolAtLine(mCaretline); }
