// The real "SQL.xmldata" over a script that touches every context, line end, marker and symbol kind,
// compared character by character with the highlighting recorded when the definition landed. The
// record keeps, per line: the context left open, the block marks, the symbols, each character's run
// kind and style (a legend letter), and the placeholders. Runs may be cut differently as long as
// every character is drawn the same.
#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "framework/Dictionary.h"
#include "framework/FolderItem.h"
#include "prefs/BundleResources.h"

#include "RunText.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

namespace {

// Line ends are written out, so the script holds CR LF and lone CR lines as well as LF ones.
const std::string kScript =
    "-- Sample: every context, line end and marker /* not a comment start\n"
    "PRAGMA foreign_keys=OFF;\n"
    "BEGIN TRANSACTION;\n"
    "CREATE TABLE IF NOT EXISTS \"Customer\" (\r\n"
    "\tCustomerId INTEGER PRIMARY KEY AUTOINCREMENT, -- key\r\n"
    "\tName NVARCHAR(40) NOT NULL DEFAULT 'none',\tTotal NUMERIC(10,2)\r"
    ");\n"
    "create temp view [Best Sellers] as select 1;\n"
    "CREATE UNIQUE INDEX idx_name ON Customer(Name);\n"
    "CREATE TEMPORARY TRIGGER `trg one` AFTER INSERT ON Customer BEGIN\n"
    "  UPDATE Customer SET Total = round(Total, 2) WHERE CustomerId = NEW.CustomerId;\n"
    "END;\n"
    "TABLE IF NOT EXI\u017FTS \u017Fpecial (a);\n"
    "SELECT CA\u017FE WHEN x THEN 1 ELSE 2 END FROM t; -- one-line case\n"
    "SELECT CA\u017FE\n"
    "WHEN 1 THEN 'a' END\n"
    "/* a block comment\n"
    "   over lines, SELECT is no keyword here\n"
    "   still inside */ SELECT 0x1F4, .5e3, 12.5, ?1, :name, @v, $w;\n"
    "INSERT INTO \"Customer\" VALUES(1, 'it''s Z\u00FCrich \U0001F600', NULL, 7.25);\n"
    "INSERT INTO t VALUES('unterminated string\n"
    "continues here\n"
    "and ends'' here', 3);\n"
    "SELECT \"quoted\n"
    "identifier\" FROM t;\n"
    "SELECT * FROM <#table#> WHERE name = '<#value#>' AND x = <#y#>;\n"
    "\n"
    "    \n"
    "\t\t\n"
    "SELECT count(*), substr(Name, 1, 3), upper (x), lower(y) FROM [t] JOIN `u` USING (id);\n"
    "CASE\n"
    "END\n"
    "BEGIN\n"
    "BEGIN DEFERRED;\n"
    "SELECT 1; -- BEGIN END CASE\n"
    "/* unterminated comment at the end\n"
    "SELECT 2;\n"
    "*/ SELECT 3; /* again */ SELECT 4;\r"
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c LIMIT 5) SELECT x FROM c;\r"
    "last line without end";

// The record starts with a legend, one "letter=kind colour flags" line per style, sorted by style
// text. Each line then gets "Ln ctx=... start=... end=...", any symbols as offset:name:type, one
// letter per character, and one "ph" line per placeholder. Line ends are characters too: L3 ends
// in "CC" for its CR LF, L5 in one C for its lone CR, and the last line, which has no line end, in
// none.
const char* kRecord = R"(
B=k0 #000000
D=k0 #0000CC b
I=k0 #098658
F=k0 #0E6E8C
H=k0 #267F99
A=k0 #3F7F3F i
K=k0 #795E26
J=k0 #A31515
L=k0 #AF00DB
E=k1 #000000
G=k2 #000000
C=k3 #000000
M=k4 #1F3A93
L0 ctx=- start=0 end=1
  AABAAAAAAABAAAAABAAAAAAAABAAAABAAABAAABAAAAAABAABAAABABAAAAAAABAAAAAC
L1 ctx=- start=0 end=0
  DDDDDDEBBBBBBBBBBBBBBBBBC
L2 ctx=- start=0 end=0
  DDDDDEDDDDDDDDDDDBC
L3 ctx=- start=0 end=0 sym=27:"Customer":table
  DDDDDDEDDDDDEDDEDDDEDDDDDDEFFFFFFFFFFEBCC
L4 ctx=- start=0 end=0
  GBBBBBBBBBBEHHHHHHHEDDDDDDDEDDDEDDDDDDDDDDDDDBEAABAAACC
L5 ctx=- start=0 end=0
  GBBBBEHHHHHHHHBIIBEDDDEDDDDEDDDDDDDEJJJJJJBGBBBBBEHHHHHHHBIIBIBC
L6 ctx=- start=0 end=0
  BBC
L7 ctx=- start=0 end=0 sym=17:[Best Sellers]:view
  DDDDDDEDDDDEDDDDEFFFFFBFFFFFFFFEDDEDDDDDDEIBC
L8 ctx=- start=0 end=0 sym=20:idx_name:index
  DDDDDDEDDDDDDEDDDDDEBBBBBBBBEDDEBBBBBBBBBBBBBBBC
L9 ctx=- start=1 end=0 sym=25:`trg one`:trigger
  DDDDDDEDDDDDDDDDEDDDDDDDEFFFFBFFFFEDDDDDEDDDDDDEDDEBBBBBBBBEDDDDDC
L10 ctx=- start=0 end=0
  EEDDDDDDEBBBBBBBBEDDDEBBBBBEBEKKKKKBBBBBBBEIBEDDDDDEBBBBBBBBBBEBEBBBBBBBBBBBBBBBC
L11 ctx=- start=0 end=1
  DDDBC
L12 ctx=- start=0 end=0 sym=20:ſpecial:table
  DDDDDEDDEDDDEDDDDDDEBBBBBBBEBBBBC
L13 ctx=- start=0 end=0
  DDDDDDEDDDDEDDDDEBEDDDDEIEDDDDEIEDDDEDDDDEBBEAABAAAAAAAABAAAAC
L14 ctx=- start=1 end=0
  DDDDDDEDDDDC
L15 ctx=- start=0 end=1
  DDDDEIEDDDDEJJJEDDDC
L16 ctx=BlockComment start=0 end=0
  AABABAAAAABAAAAAAAB
L17 ctx=BlockComment start=0 end=0
  BBBAAAABAAAAAABAAAAAABAABAABAAAAAAABAAAAB
L18 ctx=- start=0 end=0
  BBBAAAAABAAAAAABAAEDDDDDDEIIIIIBEIIIIBEIIIIBELLBELLLLLBELLBELLBC
L19 ctx=- start=0 end=0
  DDDDDDEDDDDEFFFFFFFFFFEDDDDDDBIBEJJJJJJBJJJJJJBJJBEDDDDBEIIIIBBC
L20 ctx=String start=0 end=0
  DDDDDDEDDDDEBEDDDDDDBJJJJJJJJJJJJJBJJJJJJB
L21 ctx=String start=0 end=0
  JJJJJJJJJBJJJJB
L22 ctx=- start=0 end=0
  JJJBJJJJJJBJJJJJBEIBBC
L23 ctx=QuotedIdentifier start=0 end=0
  DDDDDDEFFFFFFFB
L24 ctx=- start=0 end=0
  FFFFFFFFFFFEDDDDEBBC
L25 ctx=- start=0 end=0
  DDDDDDEBEDDDDEMMMMMMMMMEDDDDDEBBBBEBEJMMMMMMMMMJEDDDEBEBEMMMMMBC
  ph 14+9 k4 #1F3A93 label 16+5
  ph 38+9 k4 #1F3A93 label 40+5
  ph 57+5 k4 #1F3A93 label 59+1
L26 ctx=- start=0 end=0
  C
L27 ctx=- start=0 end=0
  EEEEC
L28 ctx=- start=0 end=0
  GGC
L29 ctx=- start=0 end=0
  DDDDDDEKKKKKBBBBEKKKKKKBBBBBBEIBEIBBEKKKKKEBBBBEKKKKKBBBEDDDDEFFFEDDDDEFFFEDDDDDEBBBBBC
L30 ctx=- start=1 end=0
  DDDDC
L31 ctx=- start=0 end=1
  DDDC
L32 ctx=- start=1 end=0
  DDDDDC
L33 ctx=- start=0 end=0
  DDDDDEDDDDDDDDBC
L34 ctx=- start=0 end=0
  DDDDDDEIBEAABAAAAABAAABAAAAC
L35 ctx=BlockComment start=0 end=1
  AABAAAAAAAAAAAABAAAAAAABAABAAABAAAB
L36 ctx=BlockComment start=0 end=0
  AAAAAABAAB
L37 ctx=- start=0 end=0
  AAEDDDDDDEIBEAABAAAAABAAEDDDDDDEIBC
L38 ctx=- start=0 end=0
  DDDDEDDDDDDDDDEBBBBEDDEBDDDDDDEIEDDDDDEDDDEDDDDDDEBBIEDDDDEBEDDDDDEIBEDDDDDDEBEDDDDEBBC
L39 ctx=- start=0 end=1
  DDDDEBBBBEDDDDDDDEDDD
)";

// Token soup: keywords, names, numbers, quotes, comment marks, placeholders, blanks and every line
// end, in random order; it opens and closes contexts across lines in every way the grammar allows.
std::string Soup(int lines, unsigned seed) {
  // The tokens include every line end ("\n", "\r\n", a lone "\r"), unclosed quotes and comment
  // marks, and multi-word declarations, so contexts open and close across lines in many orders.
  static const std::vector<std::string> tokens = {
      "SELECT", "select", "FROM", "CREATE", "TABLE", "VIEW", "INDEX", "TRIGGER", "UNIQUE", "TEMP", "IF", "NOT",
      "EXISTS", "EXI\u017FTS", "BEGIN", "END", "CASE", "CA\u017FE", "TRANSACTION", "DEFERRED", "INTEGER", "count(",
      "round (", "x", "Name_1", "\u00FCber", "\U0001F600", "'", "''", "\"", "[a b]", "`c d`", "[", "--", "/*",
      "*/", "/", "*", "-", "0x1F", "12.5e3", ".5", "7", "?2", ":p", "@q", "$r", "<#f#>", "<#", "#>", "(", ")",
      ",", ";", "=", "CREATE TABLE t1 ", "create temp view [v w] ", "TABLE IF NOT EXI\u017FTS \"q\"",
      "UNIQUE INDEX i_1 ", "CREATE TEMPORARY TRIGGER IF x", "CREATE TRIGGER `t r` ", " ", " ", " ", "  ", "\t", "\r", "\n", "\r\n", "\n"};
  std::mt19937 rng(seed);
  std::uniform_int_distribution<size_t> pick(0, tokens.size() - 1);
  std::string text;
  int made = 0;
  // A line is counted for each token ending in '\n' or a lone "\r". A "\r" drawn just before "\n"
  // makes one CR LF break but is counted twice, so the text may hold fewer lines than asked for:
  // 3000 asked gives 2983 below.
  while (made < lines) {
    const std::string& t = tokens[pick(rng)];
    text += t;
    if (t.back() == '\n' || t == "\r") ++made;
  }
  return text;
}

uint64_t Fnv(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  // FNV-1a style: each byte is xored in and the product wraps modulo 2^64, so any change in the
  // record almost surely changes the hash.
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Each character's kind and style as one legend letter; the legend grows in order of first use.
class Recorder {
public:
  std::string Record(LineManager& lines) {
    std::ostringstream out;
    for (int32_t i = 0; i < lines.Count(); ++i) {
      auto line = lines.getLine(i);
      // ctx names the context the line leaves open, or "-" when none.
      out << "L" << i << " ctx=" << (line->Context ? line->Context->Name() : "-")
          << " start=" << line->isBlockStart << " end=" << line->isBlockEnd;
      if (line->LineSymbols) {
        // Symbols are sorted by offset through the map, so the record does not depend on the
        // dictionary's order.
        std::map<int32_t, std::string> symbols;
        for (int k = 0; k < line->LineSymbols->Count(); ++k) {
          auto symbol = line->LineSymbols->ValueAt(k).As<DocumentSymbol>();
          symbols[symbol->Offset] = symbol->Name + ":" + symbol->Type;
        }
        for (const auto& [at, text] : symbols) out << " sym=" << at << ":" << text;
      }
      out << "\n  ";
      // Any character no run covers stays '?', which makes a gap between runs show in the record.
      std::string letters(static_cast<size_t>(line->length()), '?');
      for (const auto& run : line->Words()) {
        // Dropping everything up to the first space removes "offset+length" and keeps "kN #colour
        // flags", so runs cut differently still give the same letters.
        const std::string style = RunText(*run).substr(RunText(*run).find(' ') + 1);
        // The label part is cut off, so all placeholder runs share one letter wherever their label
        // is; the full placeholder text is listed on the "ph" lines instead.
        const std::string plain = style.substr(0, style.find(" label"));
        // Writing stops at the line's length, so a run that reaches past the end cannot write
        // outside `letters`.
        for (int32_t c = run->offset(); c < run->EndOffset() && c < line->length(); ++c)
          letters[static_cast<size_t>(c)] = Letter(plain);
      }
      out << letters << "\n";
      for (const auto& placeholder : line->PlaceholderList()) out << "  ph " << RunText(*placeholder) << "\n";
    }
    std::string legend;
    // The legend is sorted by style text, not by letter, since byStyle is ordered by its key.
    for (const auto& [style, letter] : byStyle) legend += std::string(1, letter) + "=" + style + "\n";
    return legend + out.str();
  }

private:
  char Letter(const std::string& style) {
    auto it = byStyle.find(style);
    if (it != byStyle.end()) return it->second;
    // Letters go out in order of first use: the first new style gets 'A', the next 'B', and so on.
    const char letter = static_cast<char>('A' + byStyle.size());
    byStyle.emplace(style, letter);
    return letter;
  }
  std::map<std::string, char> byStyle;
};

// The record of the text highlighted line by line from the top, as the highlighter first does it.
std::string RecordOf(const std::string& text, int32_t* lineCount = nullptr) {
  auto definition = std::make_shared<HighlightDefinition>();
  auto resources = BundleResources::GetApplicationBundleResources();
  // A failure to load returns a text instead of stopping, so the EXPECT_EQ below shows it as a
  // mismatch.
  if (!resources || !definition->loadFromXmlFile(resources->Child("SQL.xmldata")->NativePath())) return "no SQL.xmldata";
  auto buffer = std::make_shared<GapBuffer>();
  buffer->setText(text);
  LineManager lines(buffer, 4);
  lines.setText(buffer->Length());
  std::shared_ptr<HighlightContext> open;
  // Highlighting runs top down, handing each line's open context to the next, as in the editor's
  // first pass.
  for (int32_t i = 0; i < lines.Count(); ++i) open = lines.getLine(i)->Highlight(definition.get(), *buffer, open, Color());
  if (lineCount) *lineCount = lines.Count();
  // A fresh Recorder per record, so the letters start at 'A' each time.
  return Recorder().Record(lines);
}

}  // namespace

// kRecord + 1 skips the newline that follows the raw string's opening delimiter.
TEST(SqlGolden, TheScriptIsHighlightedAsRecorded) { EXPECT_EQ(RecordOf(kScript), std::string(kRecord + 1)); }

TEST(SqlGolden, TokenSoupIsHighlightedAsRecorded) {
  int32_t lines = 0;
  // Seed 7 and 3000 asked-for lines fix the soup, so the line count, size and hash below are
  // repeatable.
  const std::string actual = RecordOf(Soup(3000, 7), &lines);
  // Recorded when the definition landed: any difference in any character, context, mark or
  // symbol changes it. The script test above shows differences readably.
  EXPECT_EQ(lines, 2983);
  EXPECT_EQ(actual.size(), 427967u);
  // Size and hash together pin every character of the record, which is far too long to keep in
  // full.
  EXPECT_EQ(Fnv(actual), 0xbad106a09dddf4daull);
}
