// SQLitePageMemory: the engine's memory, installed once before the engine starts (SQLiteDatabase's
// first open). A change waiting for its commit holds thousands of pages in the engine's cache and
// frees them all as it commits: blocks of a page's size come from slabs of 2 MB, mapped in one go
// and given back whole, instead of each being faulted in, then handed back to the system, one at a
// time by the C library. Every other block is the C library's. Used by SQLiteDatabase only.
#pragma once

#include <cstddef>

namespace SQLitePageMemory {

// Installs the allocator when the engine has not started yet; answers whether it serves the engine.
bool Install();

// For tests: the allocator's own calls, whatever the engine does. Blocks answer their size as asked;
// those of the page cache's size lie in slabs once it is installed, or after PageBlocksOf.
void* Allocate(int bytes);
void Free(void* block);
void* Reallocate(void* block, int bytes);
int Size(void* block);
// How many slabs are mapped now.
int Slabs();
// For tests: blocks of a page of 512 bytes to 64 KB and `extra` bytes come from slabs.
void PageBlocksOf(int extra);

}  // namespace SQLitePageMemory
