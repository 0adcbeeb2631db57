// DrawnRows: what each row of an owner-drawn picture shows (a line index, -1 for nothing to trust,
// and what else the row was drawn from), so that a draw moves rows whose line moved on screen
// instead of painting them again. CodeEditField keeps one for its back buffer and one for its gutter;
// only its draw changes them, and it paints every row these do not vouch for.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class Picture;

// Rows [from, from + count) of a picture moved to [to, to + count).
struct RowMove {
  int32_t from, to, count;
};

// Moves the rows, `pitch` pixels high, of the picture (its full width), in the order given.
void MoveRows(Picture& picture, const std::vector<RowMove>& moves, int32_t pitch);

// Row is a record with an int32_t `line` that starts at -1; rows are found again by line.
template <class Row>
class DrawnRows {
public:
  using Move = RowMove;

  // Nothing is trusted; rows are `pitch` pixels high from the picture's top.
  void Clear(int32_t pitch) {
    mRows.clear();
    mPitch = pitch;
  }
  int32_t Pitch() const { return mPitch; }
  int32_t Count() const { return static_cast<int32_t>(mRows.size()); }
  // What the row shows; a row never drawn shows line -1.
  const Row& At(int32_t row) const {
    static const Row none{};
    return row >= 0 && row < Count() ? mRows[static_cast<size_t>(row)] : none;
  }
  void Set(int32_t row, const Row& drawn) {
    if (row < 0) return;
    if (row >= Count()) mRows.resize(static_cast<size_t>(row) + 1, Row{});
    mRows[static_cast<size_t>(row)] = drawn;
  }
  void Forget(int32_t row) { Set(row, Row{}); }
  // Whether a row may show the line: rows hold rising lines, so their lowest and highest bound it.
  bool MayShow(int32_t line) const {
    auto low = std::find_if(mRows.begin(), mRows.end(), [](const Row& r) { return r.line >= 0; });
    if (low == mRows.end()) return false;
    auto high = std::find_if(mRows.rbegin(), mRows.rend(), [](const Row& r) { return r.line >= 0; });
    return line >= low->line && line <= high->line;
  }
  // Rows from `count` on show nothing.
  void Truncate(int32_t count) {
    if (count < Count()) mRows.resize(static_cast<size_t>(count));
  }

  // The text's lines were renumbered: the line table rebuilt lines first..next-1 and the lines after
  // them are `added` further on. A row keeps its pixels under its line's new number (the rows
  // themselves move on screen only in Plan); a rebuilt line's row is forgotten.
  void LinesRenumbered(int32_t first, int32_t next, int32_t added) {
    for (Row& row : mRows) {
      if (row.line < first) continue;
      row.line = row.line >= next - added ? row.line + added : -1;
    }
  }

  // Brings each wanted line (by row, lines rising; -1 for none) from the row it is drawn in to its
  // own: answers the moves in an order in which none overwrites a row another still reads, and
  // records the rows as moved (a wanted row whose line is drawn nowhere shows line -1). A picture
  // `height` pixels high shows its last row only in part: a row is taken only from a row that
  // shows at least as much of it.
  std::vector<Move> Plan(const std::vector<int32_t>& wanted, int32_t height);

private:
  std::vector<Row> mRows;
  int32_t mPitch = 0;
};

template <class Row>
std::vector<RowMove> DrawnRows<Row>::Plan(const std::vector<int32_t>& wanted, int32_t height) {
  std::vector<Move> moves;
  const auto shown = [&](int32_t row) {
    const int32_t rest = height - row * mPitch;
    return rest < 0 ? 0 : rest < mPitch ? rest : mPitch;
  };
  // Where each line is drawn now (rows hold rising lines, so one walk finds them in order). Rows
  // past the wanted ones keep what they show: no move writes there.
  std::vector<Row> moved(wanted.size(), Row{});
  for (size_t r = wanted.size(); r < mRows.size(); ++r) moved.push_back(mRows[r]);
  std::vector<std::pair<int32_t, int32_t>> pairs;  // (from, to)
  int32_t from = 0;
  for (size_t to = 0; to < wanted.size(); ++to) {
    const int32_t line = wanted[to];
    if (line < 0) continue;
    while (from < Count() && mRows[static_cast<size_t>(from)].line < line) ++from;
    if (from >= Count() || mRows[static_cast<size_t>(from)].line != line) continue;
    const auto t = static_cast<int32_t>(to);
    if (shown(from) < shown(t)) continue;
    moved[to] = mRows[static_cast<size_t>(from)];
    if (from != t) pairs.emplace_back(from, t);
  }
  // Runs of neighbouring rows that move by the same distance move together.
  for (const auto& [f, t] : pairs) {
    if (!moves.empty() && moves.back().from + moves.back().count == f && moves.back().to + moves.back().count == t &&
        moves.back().to - moves.back().from == t - f) {
      ++moves.back().count;
    } else {
      moves.push_back({f, t, 1});
    }
  }
  // Rows keep their order, so rows moving down go bottom first, then rows moving up top first.
  std::vector<Move> ordered;
  ordered.reserve(moves.size());
  for (auto it = moves.rbegin(); it != moves.rend(); ++it)
    if (it->to > it->from) ordered.push_back(*it);
  for (const Move& m : moves)
    if (m.to < m.from) ordered.push_back(m);
  mRows = std::move(moved);
  return ordered;
}
