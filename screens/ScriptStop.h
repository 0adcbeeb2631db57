// ScriptStop: where a script run in an SQL page stopped at its first error, and what became of the
// statements that ran before it, told after the engine's own words on the page's status line. The
// page's run fills it from the connection as the script fails and once the run's own work is taken
// back; it reads nothing itself and changes nothing.
#pragma once

#include <cstdint>
#include <string>

struct ScriptStop {
  // The line the failing statement begins on, as the editor numbers the lines; 0 where the error's
  // own words say where the script stopped (a NUL character that ends the text).
  int64_t line = 0;
  // The statements that ran to their end before it; how many of the first of them the script's own
  // commit wrote; and whether the rest still wait for Commit, not taken back.
  int64_t before = 0;
  int64_t committed = 0;
  bool restWaits = false;
  // What waited in the transaction before the run: not told (nothing waited, or the script's own
  // commit took it), still waiting, or undone with the run's work.
  enum class Waited { NotTold, StillWaits, Undone };
  Waited waited = Waited::NotTold;

  // The error, then the rest: "19: UNIQUE constraint failed: t.id, in the statement at line 5; the
  // 4 statements before it were undone".
  std::string Told(const std::string& error) const;
};
