// The engine's memory: blocks of a page cache's size lie in slabs that go back to the system whole
// once empty (one spare kept for each size), every other block is the C library's; each answers
// the size it was asked for and keeps its bytes through reallocation, on seeded random work checked
// against a copy of what each block should hold. And installed before the engine starts, the
// engine's page cache takes its pages from it.
#include "framework/SQLitePageMemory.h"

#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>

namespace {

constexpr int kExtra = 264;

void Fill(void* block, int bytes, uint32_t seed) {
  auto* p = static_cast<unsigned char*>(block);
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>((seed * 2654435761u + uint32_t(i) * 40503u) >> 13);
}

bool Holds(const void* block, int bytes, uint32_t seed) {
  const auto* p = static_cast<const unsigned char*>(block);
  for (int i = 0; i < bytes; ++i)
    if (p[i] != static_cast<unsigned char>((seed * 2654435761u + uint32_t(i) * 40503u) >> 13)) return false;
  return true;
}

}  // namespace

// The engine starts with the first connection of this program, the allocator installed before it.
TEST(SQLitePageMemoryTest, TheEnginesPageCacheTakesItsPagesFromSlabs) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under the sanitizers the engine's blocks stay the C library's";
#endif
  TempFolder folder;
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(folder / "f.db"));
  ASSERT_TRUE(db->CreateDatabaseFile()) << db->ErrorMessage();
  ASSERT_TRUE(SQLitePageMemory::Install()) << "the engine had started before the program's first connection";
  db->AutoCommit(false);
  db->SQLExecuteScript("CREATE TABLE t (v TEXT);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
                       " INSERT INTO t SELECT printf('%.200c', 'v') FROM n;");
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  EXPECT_GE(SQLitePageMemory::Slabs(), 2) << "a change of 4 MB waits in fewer than two slabs";
  db->Commit();
  db->Close();
  // What the change held went back; one spare for each page size stays.
  EXPECT_LE(SQLitePageMemory::Slabs(), 1);
}

TEST(SQLitePageMemoryTest, BlocksKeepTheirBytesAndSizeAndEmptySlabsGoBack) {
  SQLitePageMemory::PageBlocksOf(kExtra);
  for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
    std::mt19937 random(seed);
    struct Held {
      int bytes;
      uint32_t fill;
    };
    std::map<void*, Held> held;
    const int startSlabs = SQLitePageMemory::Slabs();
    for (int step = 0; step < 20000; ++step) {
      const int choice = int(random() % 10);
      if (choice < 5 || held.empty()) {
        // Mostly pages of the cache's sizes, some of sizes beside them.
        const int page = 512 << (random() % 8);
        const int bytes = random() % 4 ? page + kExtra : int(random() % 70000) + 1;
        void* block = SQLitePageMemory::Allocate(bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << bytes;
        EXPECT_EQ(SQLitePageMemory::Size(block), bytes);
        const uint32_t fill = uint32_t(random());
        Fill(block, bytes, fill);
        held[block] = {bytes, fill};
      } else {
        auto it = held.begin();
        std::advance(it, random() % held.size());
        void* block = it->first;
        const Held was = it->second;
        EXPECT_TRUE(Holds(block, was.bytes, was.fill)) << "seed " << seed << ", step " << step;
        held.erase(it);
        if (choice < 8) {
          SQLitePageMemory::Free(block);
        } else {
          const int page = 512 << (random() % 8);
          const int bytes = random() % 2 ? page + kExtra : int(random() % 70000) + 1;
          void* moved = SQLitePageMemory::Reallocate(block, bytes);
          ASSERT_NE(moved, nullptr);
          EXPECT_EQ(SQLitePageMemory::Size(moved), bytes);
          EXPECT_TRUE(Holds(moved, std::min(bytes, was.bytes), was.fill)) << "seed " << seed << ", step " << step;
          const uint32_t fill = uint32_t(random());
          Fill(moved, bytes, fill);
          held[moved] = {bytes, fill};
        }
      }
    }
    for (const auto& [block, was] : held) {
      EXPECT_TRUE(Holds(block, was.bytes, was.fill));
      SQLitePageMemory::Free(block);
    }
    // At most one spare slab for each of the eight page sizes.
    EXPECT_LE(SQLitePageMemory::Slabs(), std::max(startSlabs, 8)) << "seed " << seed;
  }
}
