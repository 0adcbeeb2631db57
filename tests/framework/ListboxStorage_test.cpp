// The list box's cell storage against a plain table of strings, through a long mixed run of
// appends, replacements, check marks, row values, removals and column changes (with texts about
// the size a row's run holds, texts past 8 MB and pool compaction).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "framework/ListboxStorage.h"

namespace {

// What the store should hold: each row's texts and check marks, its kind and value.
struct Row {
  std::vector<std::string> texts;
  std::vector<bool> checks;
  uint8_t kind = 0;
  int64_t value = 0;
  void Columns(int n) {
    texts.resize(size_t(n));
    checks.resize(size_t(n));
  }
};
using Table = std::vector<Row>;

void ExpectSame(const ListboxStorage& store, const Table& table, int columns, int step) {
  ASSERT_EQ(store.Rows(), int(table.size())) << "step " << step;
  ASSERT_EQ(store.Columns(), columns) << "step " << step;
  for (size_t r = 0; r < table.size(); ++r) {
    ASSERT_EQ(store.RowKind(int(r)), table[r].kind) << "step " << step << " row " << r;
    ASSERT_EQ(store.RowValue(int(r)), table[r].value) << "step " << step << " row " << r;
    for (int c = 0; c < columns; ++c) {
      ASSERT_EQ(store.Text(int(r), c), table[r].texts[size_t(c)]) << "step " << step << " cell " << r << "," << c;
      ASSERT_EQ(store.Checked(int(r), c), table[r].checks[size_t(c)]) << "step " << step << " cell " << r << "," << c;
    }
  }
}

}  // namespace

TEST(ListboxStorage, KeepsEveryTextThroughAMixedRunOfChanges) {
  std::mt19937 rng(7);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  // Short texts, and long ones about the 32 KB a row's run holds, alone or several in a row.
  auto text = [&] {
    switch (pick(7)) {
    case 0: return std::string();
    case 1: return std::string("é") + std::to_string(rng());
    case 2: return std::string(size_t(pick(40000)), char('a' + pick(26)));
    case 3: return std::string(size_t(32767 - 2 + pick(5)), char('A' + pick(26)));
    default: return std::to_string(rng() % 1000);
    }
  };
  ListboxStorage store;
  Table table;
  int columns = 1;
  for (int step = 0; step < 4000; ++step) {
    const int op = pick(12);
    if (op < 4 || table.empty()) {
      Row row;
      row.Columns(columns);
      std::vector<std::string_view> cells;
      const int given = pick(columns + 2);
      for (int c = 0; c < given; ++c) {
        std::string t = text();
        if (c < columns) row.texts[size_t(c)] = t;
        cells.push_back(c < columns ? std::string_view(row.texts[size_t(c)]) : std::string_view("past the end"));
      }
      if (pick(2)) {
        row.kind = uint8_t(1 + pick(2));
        row.value = int64_t(rng()) * (pick(2) ? -1 : 1) << pick(30);
        store.AppendRow(cells.data(), int(cells.size()), row.kind, row.value);
      } else {
        store.AppendRow(cells.data(), int(cells.size()));
      }
      table.push_back(row);
    } else if (op < 8 && columns > 0) {
      const int r = pick(int(table.size())), c = pick(columns);
      table[size_t(r)].texts[size_t(c)] = text();
      store.SetText(r, c, table[size_t(r)].texts[size_t(c)]);
    } else if (op == 8 && columns > 0) {
      const int r = pick(int(table.size())), c = pick(columns);
      const bool value = pick(3) != 0;
      table[size_t(r)].checks[size_t(c)] = value;
      store.SetChecked(r, c, value);
    } else if (op == 9) {
      const int r = pick(int(table.size()));
      table[size_t(r)].kind = uint8_t(pick(3));
      table[size_t(r)].value = int64_t(rng()) - int64_t(rng());
      store.SetRowValue(r, table[size_t(r)].kind, table[size_t(r)].value);
    } else if (op == 10) {
      const int r = pick(int(table.size()));
      table.erase(table.begin() + r);
      store.RemoveRow(r);
    } else {
      columns = pick(5);
      for (auto& row : table) row.Columns(columns);
      store.SetColumns(columns);
    }
    if (step % 100 == 0) ExpectSame(store, table, columns, step);
  }
  ExpectSame(store, table, columns, -1);

  // Texts of 8 MB and more, replaced by longer, shorter and copied texts.
  store.SetColumns(2);
  store.Clear();
  std::string big(9 << 20, 'x');
  big[123] = 'y';
  std::string_view cells[] = {big, "small"};
  store.AppendRow(cells, 2);
  EXPECT_EQ(store.Text(0, 0), big);
  store.SetText(0, 1, store.Text(0, 0));  // a text taken from the store itself
  EXPECT_EQ(store.Text(0, 1), big);
  store.SetText(0, 0, big.substr(0, (8 << 20) + 5));
  EXPECT_EQ(store.Text(0, 0), big.substr(0, (8 << 20) + 5));
  store.SetText(0, 1, "short again");
  store.SetText(0, 0, "");
  EXPECT_EQ(store.Text(0, 1), "short again");
  EXPECT_EQ(store.Text(0, 0), "");
  EXPECT_LT(store.PoolBytes(), size_t(1) << 20);  // the garbage was given back
  store.SetChecked(0, 1, true);
  store.SetText(0, 1, "the check stays");
  EXPECT_TRUE(store.Checked(0, 1));
  EXPECT_FALSE(store.Checked(0, 0));

  // A row appended from the store's own texts, a long one among them, while the pool grows.
  store.SetText(0, 0, big);
  const std::string own0(store.Text(0, 1)), own1(store.Text(0, 0));
  std::string_view own[] = {store.Text(0, 1), store.Text(0, 0)};
  store.AppendRow(own, 2);
  EXPECT_EQ(store.Text(1, 0), own0);
  EXPECT_EQ(store.Text(1, 1), own1);
  std::string_view fresh[] = {big, "", "dropped"};
  store.AppendRow(fresh, 3);
  EXPECT_EQ(store.Text(2, 0), big);
  EXPECT_EQ(store.Text(2, 1), "");
}

// A grid without columns still counts its rows: appending and removing them touch no cell (there
// is no cell array to point into), and columns added later start empty.
TEST(ListboxStorage, AGridWithoutColumnsTakesAndLosesRows) {
  ListboxStorage store;
  store.SetColumns(0);
  std::string_view cells[] = {"dropped", "too"};
  for (int i = 0; i < 3; ++i) store.AppendRow(cells, 2);
  store.AppendRow(nullptr, 0);
  EXPECT_EQ(store.Rows(), 4);
  store.RemoveRow(3);
  store.RemoveRow(0);
  EXPECT_EQ(store.Rows(), 2);
  store.SetColumns(2);
  EXPECT_EQ(store.Text(1, 1), "");
  store.AppendRow(cells, 2);
  EXPECT_EQ(store.Text(2, 1), "too");
  store.RemoveRow(2);  // the last row: nothing after it moves
  store.SetColumns(0);
  store.RemoveRow(1);
  store.RemoveRow(0);
  EXPECT_EQ(store.Rows(), 0);
}
