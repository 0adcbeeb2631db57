// The preferences file as it is read at start-up: whatever the reader accepts is saved, in both
// forms, as a document the reader accepts again and that saves to the same text.
#include "FuzzCheck.h"

#include "framework/Dictionary.h"
#include "prefs/XMLDictionary.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto dict = Dictionary::Create();
  if (!XMLDictionary::LoadXML(dict, text)) return 0;
  for (bool plistForm : {true, false}) {
    const std::string saved = XMLDictionary::ExportXMLString(dict, plistForm);
    auto back = Dictionary::Create();
    Require(XMLDictionary::LoadXML(back, saved), "the saved preferences are read again");
    Require(XMLDictionary::ExportXMLString(back, plistForm) == saved, "what was read back saves to the same text");
  }
  return 0;
}
