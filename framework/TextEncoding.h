// The framework's text encodings, as names only: every framework string is UTF-8, so an encoding
// says where a text came from (a database file's own encoding, the one a .sql file was read in),
// never how its bytes must be read again. TextConversion turns a text into an encoding's bytes.
#pragma once

#include <string>

class TextEncoding {
public:
  enum class Form { UTF8, UTF16, UTF16LE, UTF16BE, UTF32LE, UTF32BE, ISOLatin1 };

  constexpr explicit TextEncoding(Form form) : mForm(form) {}

  constexpr Form Code() const { return mForm; }
  // The encoding's Internet name: "UTF-8", "UTF-16", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE",
  // "ISO-8859-1".
  std::string InternetName() const {
    switch (mForm) {
      case Form::UTF8: return "UTF-8";
      case Form::UTF16: return "UTF-16";
      case Form::UTF16LE: return "UTF-16LE";
      case Form::UTF16BE: return "UTF-16BE";
      case Form::UTF32LE: return "UTF-32LE";
      case Form::UTF32BE: return "UTF-32BE";
      case Form::ISOLatin1: return "ISO-8859-1";
    }
    return "UTF-8";
  }

  constexpr bool operator==(const TextEncoding& other) const { return mForm == other.mForm; }
  constexpr bool operator!=(const TextEncoding& other) const { return mForm != other.mForm; }

private:
  Form mForm;
};

namespace Encodings {
inline constexpr TextEncoding UTF8{TextEncoding::Form::UTF8};
inline constexpr TextEncoding UTF16{TextEncoding::Form::UTF16};
inline constexpr TextEncoding UTF16LE{TextEncoding::Form::UTF16LE};
inline constexpr TextEncoding UTF16BE{TextEncoding::Form::UTF16BE};
inline constexpr TextEncoding UTF32LE{TextEncoding::Form::UTF32LE};
inline constexpr TextEncoding UTF32BE{TextEncoding::Form::UTF32BE};
// Latin-1: one byte a character, U+0000 to U+00FF; every byte is a character of it.
inline constexpr TextEncoding ISOLatin1{TextEncoding::Form::ISOLatin1};
}  // namespace Encodings
