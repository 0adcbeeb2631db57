// HighlightDefinition: finding the document symbols of one line.
#include "editor/highlight/HighlightDefinition.h"

#include "framework/Dictionary.h"
#include "framework/Strings.h"

std::shared_ptr<Dictionary> HighlightDefinition::ScanSymbols(const std::string& text) const {
  if (symbolPattern.Empty()) return nullptr;
  // The scan offers no switch to other threads: the main thread may scan the caret line meanwhile,
  // with the same scanner.
  RegEx& symbols = mSymbolScanner;
  symbols.SearchPattern(symbolPattern.Pattern());
  auto result = Dictionary::Create();
  int kind = 0;
  for (auto match = symbols.Search(text); match; match = symbols.Search()) {
    kind = symbolPattern.AlternativeFor(*match, kind);
    if (kind < 0) break;
    const std::string name = Trim(match->SubExpressionView(0));
    if (!name.empty()) {
      const int start = symbols.CharsBefore(match->SubExpressionStartB(0));
      result->Value(Variant(name),
                    Variant(std::make_shared<DocumentSymbol>(name, start, mSymbols[static_cast<size_t>(kind)]->Type())));
    }
  }
  if (result->Count() == 0) return nullptr;
  return result;
}
