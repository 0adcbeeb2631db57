// The framework's Base64 encoder and decoder, used for the property list's "data" and "file"
// elements and for the saved file references in the settings database. Bytes in, text out and back;
// no text encoding is involved.
#pragma once

#include <string>
#include <string_view>

// Standard Base64 with "=" padding, in lines of lineLength output characters separated by CR LF:
// every full line is followed by CR LF unless it is the last line of the text, which never is.
// A lineLength of 0 or less gives one line.
std::string EncodeBase64(std::string_view bytes, int lineLength = 76);
// Reads Base64 text, skipping line breaks, tabs, spaces and any other character outside the
// Base64 alphabet; decoding stops at the first "=".
std::string DecodeBase64(std::string_view text);
