// HighlightDefinition: finding the document symbols of one line.
#include "editor/highlight/HighlightDefinition.h"

#include "editor/highlight/LineScan.h"
#include "framework/Dictionary.h"
#include "framework/Strings.h"

std::shared_ptr<Dictionary> HighlightDefinition::ScanSymbols(std::string_view text) const {
  if (symbolPattern.Empty()) return nullptr;
  // Most lines declare nothing: a line without any word a symbol needs is not searched at all.
  if (!mSymbolPrefilter.For(symbolPattern.Pattern()).MayMatch(text)) return nullptr;
  // The scan offers no switch to other threads: the main thread may scan the caret line meanwhile,
  // with the same scanner.
  RegEx& symbols = mSymbolScanner;
  symbols.SearchPattern(symbolPattern.Pattern());
  std::shared_ptr<Dictionary> result;
  Utf8Counter counter(text);
  int kind = 0;
  int64_t at = 0, lastEmptyAt = -1;
  while (symbols.FindIn(text, at, at == lastEmptyAt)) {
    kind = AlternativeOf(symbols, symbolPattern.WrappingGroups(), kind);
    if (kind < 0) break;
    const int64_t begin = symbols.FoundStart(0), end = symbols.FoundEnd(0);
    const std::string name = Trim(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
    if (!name.empty()) {
      if (!result) result = Dictionary::Create();
      const int start = counter.CharsBefore(begin);
      result->Value(Variant(name),
                    Variant(std::make_shared<DocumentSymbol>(name, start, mSymbols[static_cast<size_t>(kind)]->Type())));
    }
    at = end;
    lastEmptyAt = begin == end ? end : -1;
  }
  return result;
}
