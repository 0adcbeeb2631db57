// VariantExtensions: the one rule by which every data grid shows a field value, which is also the
// text an edit of a cell starts from. Numbers are shown in full in the C locale, whatever the
// user's locale: integers with all their digits, reals as the shortest text that reads back the same
// (plain decimals for ordinary magnitudes, exponent form only for very large or small ones). A
// BLOB read from a record set shows as a marked hexadecimal literal, never as its raw bytes.
#pragma once

#include "framework/DatabaseField.h"
#include "framework/Variant.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RecordSet;

namespace VariantExtensions {

// "NULL" for nil; integers as exact decimals; singles and doubles as their shortest round-trip text,
// plain from 1e-4 up to 1e16 ("1000000", "0.5", "-2"), else with an exponent ("1e+20", "1e-05");
// currency with its decimals; any other value as its own text.
std::string DisplayValue(const Variant& value);
// The same text without a copy where the value holds it already (text): a view of the value's own
// text, or of scratch filled with DisplayValue. Valid while both live unchanged. For big fills.
std::string_view DisplayText(const Variant& value, std::string& scratch);

// A BLOB as SQL writes one: x'00FF10FE' (every byte, upper-case hexadecimal) up to kBlobShownWhole
// bytes; a longer one shows its size, then its first bytes: BLOB 104857600 bytes x'89504E470D0A1A0A…'.
constexpr size_t kBlobShownWhole = 64;
std::string DisplayBlob(std::string_view bytes);
// A record set field's display text: as DisplayValue of its Value, but a BLOB as DisplayBlob.
std::string DisplayValue(const DatabaseField& field);
// The same without a copy where the field holds its text (valid until the record set moves on), or
// in scratch. It neither makes a Variant nor copies a text.
std::string_view DisplayText(const DatabaseField& field, std::string& scratch);
// A stored null, integer or real's display text, written at out (room for 40 chars); answers
// its end.
char* WriteNumber(const DatabaseField::Stored& value, char* out);

// A typed text that reads as an SQL number literal, as the engine reads one: an optional sign, then
// decimal digits with an optional point and exponent ("12", "-1", "2.5", ".5", "5.", "1e3") or
// "0x" and at most 16 hexadecimal digits (a 64-bit pattern). A whole number the integer range
// cannot hold is a real, as it is to the engine. Nil for any other text: blanks, letters, a
// real beyond the double's range.
std::optional<Variant> NumberLiteral(std::string_view text);
// The number whose own text, as DisplayValue shows it, is exactly the typed text ("6", "-2.5",
// "0.1", "1e+20"). Nil for any other text, one the engine reads as a number included: "007",
// "0x1F", "1e3", "+5", and "12345678901234567890", whose digits a real would lose.
std::optional<Variant> ExactNumber(std::string_view text);

// The display texts of a record set's rows, one row after another, for the grids' fills: each
// field read once as the engine stores it, a text viewed where the engine holds it, a number or a
// blob's literal written into room reused from row to row. Reads fields 1 to `fields` and shows
// those from `firstShown` on.
class DisplayRow {
public:
  DisplayRow(int fields, int firstShown);
  // Reads the record set's current row: the texts and values stay valid until the next Read or
  // until the record set moves on.
  void Read(const RecordSet& rs);
  const std::string_view* Texts() const { return mTexts.data(); }
  int Shown() const { return int(mTexts.size()); }
  // A field read (1-based), as the engine stores it.
  const DatabaseField::Stored& Value(int field) const { return mValues[size_t(field - 1)]; }

private:
  // As much as WriteNumber may write.
  struct Room {
    char text[40];
  };
  int mFirstShown;
  std::vector<DatabaseField::Stored> mValues;
  std::vector<std::string_view> mTexts;
  std::vector<Room> mRooms;
  std::vector<std::string> mBlobs;
};

}  // namespace VariantExtensions
