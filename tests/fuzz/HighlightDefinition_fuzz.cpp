// Syntax definitions as the editor loads them: any text loads or is refused; a loaded definition
// highlights text, and what it writes loads again and writes the same text.
#include "FuzzCheck.h"

#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/TextPlaceholder.h"
#include "editor/model/TextSegment.h"
#include "framework/Exceptions.h"

#include <cstdint>

namespace {

const char* const kSample[] = {"SELECT name, 'text' FROM t -- note", "/* open", "still */ x = 0x1F; <#place#>",
                               "BEGIN", "END", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto definition = std::make_shared<HighlightDefinition>();
  if (!definition->loadFromXml(text)) return 0;

  std::shared_ptr<HighlightContext> open;
  for (const char* line : kSample) {
    HighlightDefinition::Segments segments;
    HighlightDefinition::Placeholders placeholders;
    open = definition->highlight(line, segments, placeholders, open);
    definition->ScanSymbols(line);
    definition->isBlockStart(line);
    definition->isBlockEnd(line);
  }

  std::string written;
  try {
    written = definition->toXml();
  } catch (const XmlException&) {
    return 0;  // a definition the writer cannot express (a start marker without an end marker)
  }
  HighlightDefinition again;
  Require(again.loadFromXml(written), "a written definition loads again");
  Require(again.toXml() == written, "a definition read back writes the same text");
  return 0;
}
