#include "screens/ScriptStop.h"

#include "framework/Numbers.h"

namespace {

std::string Count(int64_t n) { return Numbers::IntegerText(n); }

// The fate of the statements after the committed ones, one or several of them.
std::string RestFate(bool waits, bool one) {
  if (waits) return one ? "still waits for Commit" : "still wait for Commit";
  return one ? "was undone" : "were undone";
}

std::string Before(int64_t before, int64_t committed, bool restWaits) {
  const std::string all = before == 1 ? "the statement before it " : "the " + Count(before) + " statements before it ";
  const int64_t rest = before - committed;
  if (committed <= 0) return all + RestFate(restWaits, before == 1);
  if (rest <= 0) return all + (before == 1 ? "was committed" : "were committed");
  // Those up to the script's own last commit are in the file; the others went, or still wait.
  return "of the " + Count(before) + " statements before it, " +
         (committed == 1 ? "the first was committed" : "the first " + Count(committed) + " were committed") +
         " and " + (rest == 1 ? "the last " : "the last " + Count(rest) + " ") + RestFate(restWaits, rest == 1);
}

}  // namespace

std::string ScriptStop::Told(const std::string& error) const {
  std::string text = error;
  if (line > 0) text += ", in the statement at line " + Count(line);
  if (before > 0) text += "; " + Before(before, committed, restWaits);
  if (waited == Waited::StillWaits) text += "; what waited before this run still waits for Commit";
  if (waited == Waited::Undone) text += "; what waited before this run was undone too";
  return text;
}
