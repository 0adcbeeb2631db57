#include "editor/model/RunStyle.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

// Styles live in chunks that never move, so reading one needs no lock while others are added.
constexpr uint32_t kChunkBits = 8;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kChunks = 1024;

struct Key {
  uint64_t colours;
  uint32_t rest;
  bool operator==(const Key& o) const { return colours == o.colours && rest == o.rest; }
};

struct KeyHash {
  size_t operator()(const Key& k) const { return std::hash<uint64_t>()(k.colours * 0x9E3779B97F4A7C15ull ^ k.rest); }
};

uint32_t Packed(const Color& c) {
  return (uint32_t(c.Red) << 24) | (uint32_t(c.Green) << 16) | (uint32_t(c.Blue) << 8) | c.Alpha;
}

Key KeyOf(const RunStyle& s) {
  return {(uint64_t(Packed(s.text)) << 32) | Packed(s.background),
          (uint32_t(s.kind) << 3) | (s.bold ? 1u : 0u) | (s.italic ? 2u : 0u) | (s.underline ? 4u : 0u)};
}

struct Table {
  std::mutex lock;
  std::unordered_map<Key, uint32_t, KeyHash> ids;
  std::atomic<RunStyle*> chunks[kChunks] = {};
  // A bit per id: its style has a background.
  std::atomic<uint64_t> backgrounds[kChunks * kChunkSize / 64] = {};
  uint32_t count = 0;
  std::unordered_map<std::string, uint32_t> fonts;
};

// Never destroyed: lines may be painted during static destruction of other objects.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

}  // namespace

namespace RunStyles {

uint32_t Intern(const RunStyle& style) {
  Table& t = TheTable();
  const Key key = KeyOf(style);
  std::lock_guard<std::mutex> guard(t.lock);
  if (auto it = t.ids.find(key); it != t.ids.end()) return it->second;
  // Past the last chunk (hundreds of thousands of distinct styles) the plain style stands in.
  if (t.count >= kChunks * kChunkSize) return 0;
  const uint32_t id = t.count++;
  RunStyle* chunk = t.chunks[id >> kChunkBits].load(std::memory_order_acquire);
  if (!chunk) {
    chunk = new RunStyle[kChunkSize];
    t.chunks[id >> kChunkBits].store(chunk, std::memory_order_release);
  }
  chunk[id & (kChunkSize - 1)] = style;
  if (style.HasBackground()) t.backgrounds[id >> 6].fetch_or(uint64_t(1) << (id & 63), std::memory_order_release);
  t.ids.emplace(key, id);
  return id;
}

const RunStyle& Get(uint32_t id) {
  static const RunStyle plain;
  Table& t = TheTable();
  const RunStyle* chunk = id < kChunks * kChunkSize ? t.chunks[id >> kChunkBits].load(std::memory_order_acquire) : nullptr;
  return chunk ? chunk[id & (kChunkSize - 1)] : plain;
}

bool HasBackground(uint32_t id) {
  if (id >= kChunks * kChunkSize) return false;
  return (TheTable().backgrounds[id >> 6].load(std::memory_order_acquire) >> (id & 63)) & 1;
}

uint32_t FontId(const std::string& name) {
  if (name.empty()) return 0;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  auto [it, made] = t.fonts.emplace(name, static_cast<uint32_t>(t.fonts.size() + 1));
  return it->second;
}

}  // namespace RunStyles
