// ScriptStatements: splits a bundled SQL script into the statements the database window runs one by
// one: a statement ends at ";" directly followed by a line feed. The split knows nothing of SQL
// (a ";" and line feed inside a literal or a trigger body also ends a statement). Used by the sample
// database. Linear in the script's length.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ScriptStatements {

// The statements between the separators, in order, each trimmed of white space; statements left empty
// are dropped. A last statement without a closing ";" is kept like the others.
std::vector<std::string> Split(std::string_view script);

}  // namespace ScriptStatements
