/*
 * Reads a regular expression into a tree of Node values with a recursive-descent Reader:
 * alternation, then sequence, then atom and quantifier, with groups, classes and escapes under the
 * atom. Any construct the Reader does not handle throws NotUnderstood. Each public function
 * catches it and returns either nothing or the pattern unchanged. RequiredLiterals reduces the
 * tree to a set of texts, at least one of which every match needs. WithWordTries rewrites the
 * contents of groups made only of plain words into prefix tries, using the pattern positions the
 * Reader recorded for each group.
 */
#include "editor/highlight/PatternSyntax.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

namespace {

// Thrown inside the reader for anything it does not know; the caller then does without.
struct NotUnderstood {};

struct Node {
  // Char is a literal character; Any is one character of unknown value, or a construct treated
  // that way; Neutral is a zero-width item that does not split a literal run; Repeat holds one
  // item.
  enum Kind { Char, Any, Neutral, Seq, Alt, Group, Repeat };
  enum GroupKind { Capture, NonCapture, Atomic, BranchReset, Ahead, NotAhead, Behind, NotBehind };
  Kind kind = Seq;
  GroupKind group = NonCapture;
  std::string text;  // Char: one character as UTF-8, ASCII letters lower case when case is ignored
  int min = 1;       // Repeat
  std::vector<Node> items;
  size_t begin = 0, end = 0;  // Group: where its contents lie in the pattern
};

bool IsWordByte(unsigned char c) { return std::isalnum(c) || c == '_'; }

// The caller has already checked that the character is a hex digit; for example, 'B' gives 11.
uint32_t HexValue(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) ? uint32_t(c - '0')
                                                     : uint32_t(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
}

// For example, 0xE9 becomes 0xC3 followed by 0xA9: 0xC0 | 3, then 0x80 | 0x29.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

class Reader {
public:
  Reader(const std::string& pattern, bool caseSensitive) : p(pattern), caseSensitive(caseSensitive) {}

  Node Read() {
    Node root = Alternation();
    // A stray ")" stops Alternation early, and the text left over makes the whole pattern
    // unreadable.
    if (at != p.size()) throw NotUnderstood();
    return root;
  }
  // Set when any look-behind group is read, however deeply nested.
  bool looksBehind = false;

private:
  bool More() const { return at < p.size(); }
  // Peek returns '\0' past the end, which could also be a real pattern byte, so the checks that
  // matter pair it with More.
  char Peek(size_t ahead = 0) const { return at + ahead < p.size() ? p[at + ahead] : '\0'; }
  bool Next(std::string_view text) {
    if (p.compare(at, text.size(), text) != 0) return false;
    at += text.size();
    return true;
  }

  // There is always at least one branch, and a branch may be empty: "a|" gives the sequences [a]
  // and [].
  Node Alternation() {
    Node alt;
    alt.kind = Node::Alt;
    alt.items.push_back(Sequence());
    while (Peek() == '|' && More()) {
      ++at;
      alt.items.push_back(Sequence());
    }
    return alt;
  }

  Node Sequence() {
    Node seq;
    seq.kind = Node::Seq;
    // A "|" or ")" is left unconsumed for Alternation or GroupAtom to handle.
    while (More() && Peek() != '|' && Peek() != ')') {
      Node atom = Atom();
      int min = 0;
      if (Quantifier(min)) {
        Node repeat;
        repeat.kind = Node::Repeat;
        repeat.min = min;
        repeat.items.push_back(std::move(atom));
        seq.items.push_back(std::move(repeat));
      } else {
        seq.items.push_back(std::move(atom));
      }
    }
    return seq;
  }

  // A repeat after an atom; only its least count matters to what follows.
  bool Quantifier(int& min) {
    const char c = Peek();
    if (c == '*' || c == '+' || c == '?') {
      ++at;
      // "*" and "?" allow zero repeats and "+" needs one; a trailing "+" or "?" (possessive or
      // lazy) is skipped, so "a{3,5}?" gives min 3.
      min = c == '+' ? 1 : 0;
    } else if (c == '{') {
      size_t q = at + 1;
      auto digits = [&](int& value) {
        const size_t from = q;
        value = 0;
        // At most six digits are read, so the value stays within int.
        while (q < p.size() && std::isdigit(static_cast<unsigned char>(p[q])) && q - from < 6)
          value = value * 10 + (p[q++] - '0');
        return q > from;
      };
      if (q < p.size() && p[q] == ',') throw NotUnderstood();  // read differently by engine versions
      int low = 0, high = 0;
      if (!digits(low)) return false;  // a literal "{"
      if (q < p.size() && p[q] == ',') {
        ++q;
        digits(high);
      }
      // A "{" with digits but no closing brace reads nothing here, leaving `at` on the "{" so the
      // next Atom takes it as a literal.
      if (q >= p.size() || p[q] != '}') return false;
      at = q + 1;
      min = low;
    } else {
      return false;
    }
    if (Peek() == '+' || Peek() == '?') ++at;
    return true;
  }

  Node Make(Node::Kind kind) {
    Node n;
    n.kind = kind;
    return n;
  }

  // One character of the pattern, as a literal (ASCII letters folded when case is ignored; other
  // characters that case could change are not literals then).
  Node Literal(uint32_t cp) {
    Node n = Make(Node::Char);
    // Case could change a non-ASCII character, so it becomes Any and can never be a required
    // literal.
    if (!caseSensitive && cp >= 0x80) return Make(Node::Any);
    if (!caseSensitive && cp < 0x80) cp = static_cast<uint32_t>(std::tolower(static_cast<int>(cp)));
    AppendUtf8(n.text, cp);
    return n;
  }

  Node Atom() {
    const unsigned char c = static_cast<unsigned char>(Peek());
    if (c == '(') return GroupAtom();
    if (c == '[') return ClassAtom();
    if (c == '\\') return EscapeAtom();
    if (c == '.') {
      ++at;
      return Make(Node::Any);
    }
    if (c == '^' || c == '$') {
      ++at;
      return Make(Node::Neutral);
    }
    // A quantifier with no atom before it.
    if (c == '*' || c == '+' || c == '?') throw NotUnderstood();
    // One character, whole: a UTF-8 sequence is one literal.
    size_t size = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (at + size > p.size()) throw NotUnderstood();
    // A non-ASCII character is one literal only when case matters; its raw bytes are copied on the
    // next line.
    Node n = c < 0x80 ? Literal(c) : caseSensitive ? Make(Node::Char) : Make(Node::Any);
    if (n.kind == Node::Char && c >= 0x80) n.text = p.substr(at, size);
    at += size;
    return n;
  }

  Node GroupAtom() {
    ++at;
    Node g = Make(Node::Group);
    // A comment group matches nothing and ends at the first ")".
    if (Next("?#")) {
      const size_t close = p.find(')', at);
      if (close == std::string::npos) throw NotUnderstood();
      at = close + 1;
      return Make(Node::Neutral);
    }
    if (Peek() == '*') throw NotUnderstood();
    if (Peek() == '?') {
      if (Next("?:")) {
        g.group = Node::NonCapture;
      } else if (Next("?>")) {
        g.group = Node::Atomic;
      } else if (Next("?|")) {
        g.group = Node::BranchReset;
      } else if (Next("?=")) {
        g.group = Node::Ahead;
      } else if (Next("?!")) {
        g.group = Node::NotAhead;
      } else if (Next("?<=")) {
        g.group = Node::Behind;
        looksBehind = true;
      } else if (Next("?<!")) {
        g.group = Node::NotBehind;
        looksBehind = true;
      } else if (Next("?<") || Next("?P<") || Next("?'")) {
        // The closing character follows from the last byte of the opener that matched.
        const char close = p[at - 1] == '\'' ? '\'' : '>';
        while (More() && IsWordByte(static_cast<unsigned char>(Peek()))) ++at;
        if (Peek() != close) throw NotUnderstood();
        ++at;
        g.group = Node::Capture;
      } else {
        throw NotUnderstood();  // options, recursion, conditions, callouts
      }
    } else {
      g.group = Node::Capture;
    }
    // The contents' bounds in the pattern, used by WithWordTries to replace them in place.
    g.begin = at;
    g.items.push_back(Alternation());
    g.end = at;
    if (Peek() != ')' || !More()) throw NotUnderstood();
    ++at;
    return g;
  }

  // A class: a literal when it holds exactly one plain character and is not negated.
  Node ClassAtom() {
    // A "]" right after the opener is a member, as in "[]a]". "[.]" gives the literal ".", while
    // "[a-z]" and "[^a]" give Any.
    ++at;
    bool negated = false;
    if (Peek() == '^') {
      negated = true;
      ++at;
    }
    int members = 0;
    bool plain = true;
    uint32_t only = 0;
    bool first = true;
    while (More()) {
      const unsigned char c = static_cast<unsigned char>(Peek());
      if (c == ']' && !first) break;
      first = false;
      // A POSIX-style item such as "[:alpha:]" counts as one member that is not plain.
      if (c == '[' && (Peek(1) == ':' || Peek(1) == '.' || Peek(1) == '=')) {
        const size_t close = p.find(std::string(1, Peek(1)) + "]", at + 2);
        if (close == std::string::npos) throw NotUnderstood();
        at = close + 2;
        plain = false;
        ++members;
        continue;
      }
      if (c == '\\') {
        ++at;
        const unsigned char e = static_cast<unsigned char>(Peek());
        if (!More() || e == 'Q' || e == 'E') throw NotUnderstood();
        uint32_t cp = 0;
        if (!SimpleEscape(cp)) {
          plain = false;
          SkipClassEscape();
        } else {
          only = cp;
        }
        ++members;
      } else {
        if (c == '-' && members > 0 && Peek(1) != ']') plain = false;  // a range
        size_t size = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (c >= 0x80) plain = false;
        only = c;
        at += size;
        ++members;
      }
    }
    if (Peek() != ']' || !More()) throw NotUnderstood();
    ++at;
    if (negated || !plain || members != 1) return Make(Node::Any);
    return Literal(only);
  }

  void SkipClassEscape() {
    const char e = Peek();
    if (std::string_view("dDwWsShHvVNR").find(e) != std::string_view::npos) {
      ++at;
      return;
    }
    if (e == 'p' || e == 'P') {
      SkipProperty();
      return;
    }
    throw NotUnderstood();
  }

  // Skips a property given as "\p{...}" or as a single letter.
  void SkipProperty() {
    ++at;
    if (Peek() == '{') {
      const size_t close = p.find('}', at);
      if (close == std::string::npos) throw NotUnderstood();
      at = close + 1;
    } else if (More()) {
      ++at;
    } else {
      throw NotUnderstood();
    }
  }

  // An escape that stands for one character; reads it and answers true, or reads nothing.
  bool SimpleEscape(uint32_t& cp) {
    const unsigned char e = static_cast<unsigned char>(Peek());
    switch (e) {
      case 't': cp = 0x09; break;
      case 'n': cp = 0x0A; break;
      case 'r': cp = 0x0D; break;
      case 'f': cp = 0x0C; break;
      case 'e': cp = 0x1B; break;
      case 'a': cp = 0x07; break;
      case 'x': {
        size_t q = at + 1;
        uint32_t value = 0;
        if (q < p.size() && p[q] == '{') {
          const size_t close = p.find('}', q);
          if (close == std::string::npos || close == q + 1 || close - q > 7) throw NotUnderstood();
          for (size_t i = q + 1; i < close; ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(p[i]))) throw NotUnderstood();
            value = value * 16 + HexValue(p[i]);
          }
          at = close + 1;
        } else {
          int n = 0;
          while (q < p.size() && n < 2 && std::isxdigit(static_cast<unsigned char>(p[q]))) {
            value = value * 16 + HexValue(p[q]);
            ++q;
            ++n;
          }
          if (n == 0) throw NotUnderstood();
          at = q;
        }
        cp = value;
        return true;
      }
      default:
        // Peek gives '\0' at the end of the pattern, which is not a character escape.
        if (e < 0x80 && !std::isalnum(e) && e != 0) {
          cp = e;
          break;
        }
        return false;
    }
    ++at;
    return true;
  }

  Node EscapeAtom() {
    ++at;
    if (!More()) throw NotUnderstood();
    const char e = Peek();
    uint32_t cp = 0;
    if (SimpleEscape(cp)) return Literal(cp);
    // Escapes for character classes stand for one character of unknown value.
    if (std::string_view("dDwWsShHvVNRXC").find(e) != std::string_view::npos) {
      ++at;
      return Make(Node::Any);
    }
    if (e == 'p' || e == 'P') {
      SkipProperty();
      return Make(Node::Any);
    }
    // Anchors, \K and a stray \E consume no character.
    if (std::string_view("bBAzZGKE").find(e) != std::string_view::npos) {
      ++at;
      return Make(Node::Neutral);
    }
    if (e == 'Q') {
      ++at;
      const size_t close = p.find("\\E", at);
      // A \Q without \E quotes the rest of the pattern.
      const size_t stop = close == std::string::npos ? p.size() : close;
      Node seq = Make(Node::Seq);
      while (at < stop) {
        const unsigned char c = static_cast<unsigned char>(p[at]);
        // A non-ASCII byte inside a quote would be split into single bytes here, so the pattern is
        // given up.
        if (c >= 0x80) throw NotUnderstood();
        seq.items.push_back(Literal(c));
        ++at;
      }
      at = close == std::string::npos ? p.size() : close + 2;
      Node group = Make(Node::Group);
      group.items.push_back(std::move(seq));
      return group;
    }
    throw NotUnderstood();  // back references, octal, control characters, ...
  }

  const std::string& p;
  const bool caseSensitive;
  size_t at = 0;
};

// --- required literals ---------------------------------------------------------------------

using Set = std::vector<std::string>;

// SIZE_MAX for an empty set, so a candidate with texts always ranks above it.
size_t Shortest(const Set& set) {
  size_t n = SIZE_MAX;
  for (const auto& s : set) n = std::min(n, s.size());
  return n;
}

std::optional<Set> Required(const Node& n);

// Adjacent Char nodes join into one run, and Neutral items do not break it. Each candidate is a
// set that every match of the sequence must contain one of. For "foo\d+bar" the candidates are
// {"foo"} and {"bar"}; they tie on length and size, and the strict comparison keeps "foo".
std::optional<Set> RequiredInSequence(const Node& seq) {
  std::vector<Set> candidates;
  std::string run;
  auto close = [&] {
    if (!run.empty()) candidates.push_back({run});
    run.clear();
  };
  for (const Node& item : seq.items) {
    switch (item.kind) {
      case Node::Char: run += item.text; break;
      case Node::Neutral: break;
      case Node::Any: close(); break;
      case Node::Repeat:
        close();
        // A repeat that may occur zero times requires nothing.
        if (item.min >= 1) {
          if (auto set = Required(item.items[0])) candidates.push_back(*set);
        }
        break;
      case Node::Group:
        close();
        // A negative look-around requires that its text is absent, so it adds no candidate.
        if (item.group != Node::NotAhead && item.group != Node::NotBehind) {
          if (auto set = Required(item.items[0])) candidates.push_back(*set);
        }
        break;
      default: close(); break;
    }
  }
  close();
  if (candidates.empty()) return std::nullopt;
  // The best has the longest shortest text, then the fewest texts.
  const Set* best = &candidates[0];
  for (const Set& c : candidates) {
    const size_t a = Shortest(c), b = Shortest(*best);
    if (a > b || (a == b && c.size() < best->size())) best = &c;
  }
  return *best;
}

std::optional<Set> Required(const Node& n) {
  switch (n.kind) {
    case Node::Char: return Set{n.text};
    case Node::Seq: return RequiredInSequence(n);
    case Node::Group: return Required(n.items[0]);
    case Node::Repeat: return n.min >= 1 ? Required(n.items[0]) : std::nullopt;
    // A union of every branch's set; a branch with no required text makes the whole alternation
    // require nothing, and "cat|dog" gives {"cat", "dog"}.
    case Node::Alt: {
      Set all;
      for (const Node& branch : n.items) {
        auto set = Required(branch);
        if (!set) return std::nullopt;
        for (auto& s : *set)
          if (std::find(all.begin(), all.end(), s) == all.end()) all.push_back(std::move(s));
      }
      return all;
    }
    default: return std::nullopt;
  }
}

// --- word tries ------------------------------------------------------------------------------

char Key(char c, bool caseSensitive) {
  return caseSensitive ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The alternatives of a trie over the words, in the order the words first reach them: words that
// start alike can never both match where others do, so grouping them keeps every match.
std::vector<std::string> TrieAlternatives(const std::vector<std::string_view>& words, bool caseSensitive);

// For the words "if", "in", "int" this gives "i(?:f|n(?:|t))". Words keep the order they first
// appear in, so the empty branch for "in" is tried before "t", as "in" came before "int".
std::string TrieGroup(const std::vector<std::string_view>& words, bool caseSensitive) {
  const auto alternatives = TrieAlternatives(words, caseSensitive);
  if (alternatives.size() == 1) return alternatives[0];
  std::string out = "(?:";
  for (size_t i = 0; i < alternatives.size(); ++i) {
    if (i) out += '|';
    out += alternatives[i];
  }
  return out + ")";
}

std::vector<std::string> TrieAlternatives(const std::vector<std::string_view>& words, bool caseSensitive) {
  std::vector<std::string> out;
  std::vector<int> keys;  // -1 for the empty word
  std::vector<std::vector<std::string_view>> rests;
  for (std::string_view w : words) {
    // Branches are keyed case-folded when case is ignored, but each branch is written with the
    // first word's own first character.
    const int key = w.empty() ? -1 : static_cast<unsigned char>(Key(w[0], caseSensitive));
    auto it = std::find(keys.begin(), keys.end(), key);
    if (it == keys.end()) {
      keys.push_back(key);
      rests.emplace_back();
      out.push_back(w.empty() ? std::string() : std::string(1, w[0]));
      it = keys.end() - 1;
    }
    if (!w.empty()) rests[static_cast<size_t>(it - keys.begin())].push_back(w.substr(1));
  }
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] >= 0) out[i] += TrieGroup(rests[i], caseSensitive);
  return out;
}

// Finds capturing or non-capturing groups whose contents are only word bytes separated by "|",
// with at least four words and no empty word. A group that is found is not searched further
// inside.
void CollectWordGroups(const Node& n, const std::string& pattern, std::vector<const Node*>& found) {
  // A look-behind must keep its branches of fixed length as they are.
  if (n.kind == Node::Group && (n.group == Node::Behind || n.group == Node::NotBehind)) return;
  if (n.kind == Node::Group && (n.group == Node::Capture || n.group == Node::NonCapture)) {
    const std::string_view contents(pattern.data() + n.begin, n.end - n.begin);
    size_t words = 1;
    bool plain = !contents.empty() && contents.front() != '|' && contents.back() != '|';
    for (size_t i = 0; plain && i < contents.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(contents[i]);
      if (c == '|') {
        ++words;
        // Because the contents do not end with "|", i + 1 is still within them here.
        if (contents[i + 1] == '|') plain = false;
      } else if (!IsWordByte(c)) {
        plain = false;
      }
    }
    if (plain && words >= 4) {
      found.push_back(&n);
      return;
    }
  }
  for (const Node& item : n.items) CollectWordGroups(item, pattern, found);
}

}  // namespace

namespace PatternSyntax {

std::optional<Literals> RequiredLiterals(const std::string& pattern, bool caseSensitive) {
  try {
    Reader reader(pattern, caseSensitive);
    const Node root = reader.Read();
    auto set = Required(root);
    // An empty set gives the prefilter nothing to look for, so it counts as no answer.
    if (!set || set->empty()) return std::nullopt;
    return Literals{std::move(*set), reader.looksBehind};
  } catch (const NotUnderstood&) {
    return std::nullopt;
  }
}

std::string WithWordTries(const std::string& pattern, bool caseSensitive) {
  try {
    Reader reader(pattern, caseSensitive);
    const Node root = reader.Read();
    std::vector<const Node*> groups;
    CollectWordGroups(root, pattern, groups);
    if (groups.empty()) return pattern;
    std::string out = pattern;
    // From the last group back, so earlier positions stay valid.
    std::sort(groups.begin(), groups.end(), [](const Node* a, const Node* b) { return a->begin > b->begin; });
    for (const Node* g : groups) {
      std::vector<std::string_view> words;
      std::string_view contents(pattern.data() + g->begin, g->end - g->begin);
      for (size_t from = 0;;) {
        const size_t bar = contents.find('|', from);
        words.push_back(contents.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from));
        if (bar == std::string_view::npos) break;
        from = bar + 1;
      }
      std::string trie;
      const auto alternatives = TrieAlternatives(words, caseSensitive);
      for (size_t i = 0; i < alternatives.size(); ++i) {
        if (i) trie += '|';
        trie += alternatives[i];
      }
      // Only the contents are replaced and the trie opens only non-capturing groups, so the group
      // numbers of the rest of the pattern are unchanged.
      out.replace(g->begin, g->end - g->begin, trie);
    }
    return out;
  } catch (const NotUnderstood&) {
    return pattern;
  }
}

}  // namespace PatternSyntax
