/*
 * Exercises the pooled allocator through its C-style calls, its operators and its container
 * allocator, judging it by returned addresses, pool and chunk counts, trace lines and the
 * no-memory flag. Tests that look at lines or the flag run in a fixture that installs a trace hook
 * and clears the flag around each test. The chunk and free-list tests fill whole chunks and free
 * them in chosen orders, so they depend on how many blocks a chunk holds. The last tests run
 * several threads and inspect the pools only after joining them.
 */
#include "foundation/memory/memory_manager.h"

#include "foundation/memory/alloc_fault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/alloc_sweep.h"

namespace {

// The hook is a plain function without a context argument, so `capture` reaches the running
// fixture's lines through this pointer. It is null outside a fixture test, when the hook must not
// be installed.
std::vector<std::string>* g_lines = nullptr;
void capture(const char* line) { g_lines->push_back(line); }

// Captures the manager's trace lines and starts with the no-memory flag clear.
class MemoryTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pointer is set before the hook goes in, since `capture` dereferences it without a check.
    g_lines = &lines;
    vx_set_mem_trace_hook(capture);
    jSetNoMemory(false);
  }
  void TearDown() override {
    // Reverse order of SetUp: the hook goes first, so no trace line can arrive after the pointer
    // is null.
    vx_set_mem_trace_hook(nullptr);
    g_lines = nullptr;
    jSetNoMemory(false);
  }
  std::vector<std::string> lines;
};

// File name the manager reports for vx_malloc, which takes no file or line from its caller.
const char* const kManagerFile = "memory_manager.cpp";

bool starts_with(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

}  // namespace

// --- Size classes -----------------------------------------------------------

TEST(SizeClasses, RequestsLandInTheirPool) {
  // A request is rounded up to even and needs two bytes beyond that in its block. So 30 fits the
  // 32-byte pool, while 31 becomes 32, needs 34 and moves to the 64-byte pool. 190 is the largest
  // pooled size; 191 goes to the system heap.
  struct Case {
    size_t size;
    uint32_t pool;  // block size of the pool, 0 = system heap
  };
  const Case cases[] = {{1, 32},   {2, 32},   {30, 32},  {31, 64},  {32, 64},  {62, 64},
                        {63, 96},  {94, 96},  {95, 128}, {126, 128}, {128, 160}, {158, 160}, {159, 192},
                        {190, 192}, {191, 0}, {192, 0},  {4000, 0}};
  for (const Case& c : cases) {
    void* block = vx_malloc(c.size);
    ASSERT_NE(block, nullptr) << c.size;
    EXPECT_EQ(vx_mem_pool_of(block), c.pool) << "size " << c.size;
    // Writing every requested byte lets a block that is too small damage its neighbours, which
    // later tests would then meet.
    std::memset(block, 0x5A, c.size);
    vx_free(block);
  }
}

TEST(SizeClasses, PoolBlocksAreEvenAligned) {
  std::vector<void*> blocks;
  // All 190 blocks are held at once, covering every pool with different addresses.
  for (size_t size = 1; size <= 190; ++size) blocks.push_back(vx_malloc(size));
  for (void* block : blocks) EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 2, 0u);
  for (void* block : blocks) vx_free(block);
}

// --- Failure report ---------------------------------------------------------

TEST_F(MemoryTrace, ZeroSizeGivesNullWithoutReport) {
  // A zero size or zero count is not treated as a failure: the result is null, but there is no
  // line and the flag stays clear.
  EXPECT_EQ(vx_malloc(0), nullptr);
  EXPECT_EQ(chkCalloc(0, 0, 10, "a.cpp", 1), nullptr);
  EXPECT_EQ(chkCalloc(0, 10, 0, "a.cpp", 1), nullptr);
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(jIsNoMemory());
}

TEST_F(MemoryTrace, LimitAndOverflowFailWithOneLine) {
  struct Case {
    size_t size;
    std::string reported;  // size shown in the line
  };
  // 134217728 bytes (128 MiB) is the first refused size, and the line shows the size after
  // rounding to even. 0xFFFFFFFF therefore reads 4294967296, which a 32-bit sum would have turned
  // into 0.
  const Case cases[] = {
      {134217728, "134217728"},
      {134217727, "134217728"},  // rounded to even first
      {0xFFFFFFFFu, "4294967296"},
      {(size_t{1} << 32) + 2, "4294967298"},  // too wide for 32 bits, not cut to 2
  };
  for (const Case& c : cases) {
    lines.clear();
    jSetNoMemory(false);
    EXPECT_EQ(vx_malloc(c.size), nullptr) << c.size;
    ASSERT_EQ(lines.size(), 1u) << c.size;
    // Only the start of the line is compared, because the number after "at" is a place in the
    // manager's own source and shifts when that is edited.
    EXPECT_TRUE(starts_with(lines[0], "no " + c.reported + " bytes in " + kManagerFile + " at ")) << lines[0];
    EXPECT_TRUE(jIsNoMemory());
  }
}

// 134217726 is the largest even size below the limit, so it also shows that the limit itself is
// where refusal begins.
TEST_F(MemoryTrace, JustBelowLimitGoesToSystemHeap) {
  void* block = vx_malloc(134217726);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(vx_mem_pool_of(block), 0u);
  vx_free(block);
  EXPECT_TRUE(lines.empty());
}

TEST_F(MemoryTrace, ReportNamesFileWithoutFolders) {
  // Everything up to the last slash is dropped, so a path that ends in a slash leaves an empty
  // name and two spaces in the line.
  const std::pair<const char*, const char*> cases[] = {
      {"src/routing/path/search.cpp", "no 134217728 bytes in search.cpp at 77"},
      {"plain.cpp", "no 134217728 bytes in plain.cpp at 77"},
      {"folder/", "no 134217728 bytes in  at 77"},
  };
  for (const auto& c : cases) {
    lines.clear();
    EXPECT_EQ(chkMalloc(0, 134217728, c.first, 77), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.second);
  }
}

// The names appear in call order, and neither the successful allocation nor chkFree adds a line of
// its own.
TEST_F(MemoryTrace, NamedFormsTraceTheirNameFirst) {
  void* block = chkMallocEx(0, 10, "tile cache", "a.cpp", 1);
  void* moved = chkReallocEx(0, block, 20, "tile cache", "a.cpp", 2);
  ASSERT_NE(moved, nullptr);
  chkFree(0, moved, "a.cpp", 3);
  EXPECT_EQ(lines, (std::vector<std::string>{"chkMallocEx tile cache", "chkReallocEx tile cache"}));
}

// A later successful allocation does not clear the flag, so a caller can run a series of
// allocations and ask once at the end.
TEST_F(MemoryTrace, FlagStaysSetUntilClearedByCaller) {
  EXPECT_EQ(vx_malloc(134217728), nullptr);
  void* fine = vx_malloc(16);
  vx_free(fine);
  EXPECT_TRUE(jIsNoMemory());
  jSetNoMemory(false);
  EXPECT_FALSE(jIsNoMemory());
}

// --- Zero-filled allocation -------------------------------------------------

TEST_F(MemoryTrace, CallocEvensOddProductsAndFillsExactly) {
  struct Case {
    uint32_t count, size, filled;
  };
  // When both factors are odd, the larger one grows by one before multiplying: 3x5 becomes 3x6 =
  // 18 and 3x3 becomes 3x4 = 12. An even product is left alone, as in 2x7 = 14.
  const Case cases[] = {{3, 5, 18}, {5, 3, 18}, {3, 3, 12}, {4, 3, 12}, {1, 1, 2}, {2, 7, 14}};
  for (const Case& c : cases) {
    // A dirtied block comes straight back from the pool's free list.
    unsigned char* dirty = static_cast<unsigned char*>(vx_malloc(30));
    std::memset(dirty, 0xAA, 30);
    vx_free(dirty);
    unsigned char* block = static_cast<unsigned char*>(chkCalloc(0, c.count, c.size, "t.cpp", 1));
    // The checks below mean something only if this is the dirtied block, hence the assert. The
    // last block freed is the first one reused.
    ASSERT_EQ(block, dirty) << c.count << "x" << c.size;
    for (uint32_t i = 0; i < c.filled; ++i) EXPECT_EQ(block[i], 0) << c.count << "x" << c.size << " @" << i;
    // The first byte past the fill must still hold the old pattern. The largest fill is 18 bytes,
    // so this byte lies within the 30 that were dirtied.
    EXPECT_EQ(block[c.filled], 0xAA) << c.count << "x" << c.size;
    vx_free(block);
  }
  EXPECT_TRUE(lines.empty());
}

TEST_F(MemoryTrace, CallocRefusesOverflowingAndHugeProducts) {
  struct Case {
    uint32_t count, size;
    const char* line;
  };
  // The product is formed in 64 bits. In the second row both factors are odd, so one grows to
  // 2^32, and 4294967295 x 4294967296 still fits.
  const Case cases[] = {
      // 0x10000 x 0x10001 wraps to 65536 in 32 bits
      {0x10000, 0x10001, "no 4295032832 bytes in t.cpp at 9"},
      {0xFFFFFFFFu, 0xFFFFFFFFu, "no 18446744069414584320 bytes in t.cpp at 9"},
      {3, 44739243, "no 134217732 bytes in t.cpp at 9"},  // both odd: the larger grows
  };
  for (const Case& c : cases) {
    lines.clear();
    jSetNoMemory(false);
    EXPECT_EQ(chkCalloc(0, c.count, c.size, "t.cpp", 9), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
    EXPECT_TRUE(jIsNoMemory());
  }
  lines.clear();
  // Cut to 32 bits this count would be 0, and a zero count returns null silently; the one line
  // shows that the full count was seen.
  EXPECT_EQ(jMemCalloc(size_t{1} << 33, 1), nullptr);
  EXPECT_EQ(lines.size(), 1u);
}

// --- Resizing ---------------------------------------------------------------

namespace {
// Since 7 is odd, any 256 consecutive bytes of the pattern differ, so contents copied from a
// shifted offset are noticed.
void fill(void* block, size_t n) {
  for (size_t i = 0; i < n; ++i) static_cast<unsigned char*>(block)[i] = static_cast<unsigned char>(i * 7 + 1);
}
bool filled(const void* block, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (static_cast<const unsigned char*>(block)[i] != static_cast<unsigned char>(i * 7 + 1)) return false;
  return true;
}
}  // namespace

TEST_F(MemoryTrace, ReallocMovesBetweenPoolsAndHeapKeepingContents) {
  struct Case {
    uint32_t from, to;
    uint32_t from_pool, to_pool;
  };
  const Case cases[] = {
      {40, 100, 64, 128},  // the 64-byte block is copied whole into a 128-byte block
      {100, 40, 128, 64},
      {40, 40, 64, 64},
      {40, 300, 64, 0},
      {300, 10, 0, 0},  // a system-heap block stays there
      {300, 5000, 0, 0},
  };
  for (const Case& c : cases) {
    void* block = vx_malloc(c.from);
    ASSERT_EQ(vx_mem_pool_of(block), c.from_pool);
    fill(block, c.from);
    void* moved = chkRealloc(0, block, c.to, "t.cpp", 1);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(vx_mem_pool_of(moved), c.to_pool) << c.from << "->" << c.to;
    // Only the shorter of the two sizes is guaranteed to survive: 40 to 100 keeps 40 bytes, 100 to
    // 40 keeps 40 as well.
    EXPECT_TRUE(filled(moved, std::min(c.from, c.to))) << c.from << "->" << c.to;
    vx_free(moved);
  }
  EXPECT_TRUE(lines.empty());
}

// The request for 40 bytes goes back to the 64-byte pool, and getting the same address again
// proves that the resize released the old block.
TEST_F(MemoryTrace, ReallocGivesOldPoolBlockBack) {
  void* block = vx_malloc(40);
  void* moved = chkRealloc(0, block, 100, "t.cpp", 1);
  void* again = vx_malloc(40);
  EXPECT_EQ(again, block);
  vx_free(again);
  vx_free(moved);
}

// Resizing null acts as an allocation and resizing to zero as a release. The null returned for the
// second is not a failure, so no line or flag follows.
TEST_F(MemoryTrace, ReallocOfNullAllocatesAndToZeroFreesSilently) {
  void* block = chkRealloc(0, nullptr, 20, "t.cpp", 1);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(vx_mem_pool_of(block), 32u);
  EXPECT_EQ(chkRealloc(0, block, 0, "t.cpp", 2), nullptr);
  EXPECT_EQ(vx_malloc(20), block);  // released: the pool hands it out again
  vx_free(block);
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(jIsNoMemory());
}

TEST_F(MemoryTrace, FailedReallocKeepsTheOldBlock) {
  struct Case {
    uint32_t from, to;
    const char* line;
  };
  // Resizing has a lower limit than fresh allocation, 16777216 bytes (16 MiB), and it applies to
  // pool blocks and system-heap blocks alike.
  const Case cases[] = {
      {40, 16777215, "no 16777216 bytes in t.cpp at 5"},  // rounded up to the resize limit
      {300, 16777216, "no 16777216 bytes in t.cpp at 5"},
      {300, 134217728, "no 134217728 bytes in t.cpp at 5"},
  };
  for (const Case& c : cases) {
    lines.clear();
    jSetNoMemory(false);
    void* block = vx_malloc(c.from);
    fill(block, c.from);
    // On failure the caller still owns the old block, as with the standard realloc, so it must be
    // neither lost nor freed here.
    EXPECT_EQ(chkRealloc(0, block, c.to, "t.cpp", 5), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
    EXPECT_TRUE(jIsNoMemory());
    EXPECT_TRUE(filled(block, c.from));
    void* still = chkRealloc(0, block, c.from + 2, "t.cpp", 6);  // the block is still usable
    ASSERT_NE(still, nullptr);
    EXPECT_TRUE(filled(still, c.from));
    vx_free(still);
  }
}

// --- Chunk release ----------------------------------------------------------

namespace {
// Requests of 190 bytes fill this pool. Its chunks hold the fewest blocks of the pools, which
// keeps the chunk tests small.
const uint32_t kPool = 192;       // 512 blocks per chunk
const size_t kPerChunk = 512;
const size_t kChunks = 4;

// Frees whole chunks in the given order; blocks were handed out chunk by chunk.
void free_chunks(std::vector<void*>& blocks, const std::vector<size_t>& order) {
  // Block i of a chunk is found at chunk * 512 + i, which holds only while the vector keeps the
  // order in which the blocks were handed out.
  for (size_t chunk : order)
    for (size_t i = 0; i < kPerChunk; ++i) vx_free(blocks[chunk * kPerChunk + i]);
}
}  // namespace

TEST(ChunkRelease, FreeingEverythingKeepsOneSpareChunk) {
  const std::vector<std::vector<size_t>> orders = {{0, 1, 2, 3}, {3, 2, 1, 0}, {3, 0, 2, 1}, {1, 3, 0, 2}};
  for (const auto& order : orders) {
    std::vector<void*> blocks;
    for (size_t i = 0; i < kChunks * kPerChunk; ++i) blocks.push_back(vx_malloc(190));
    // 4 x 512 requests fill four chunks exactly, including a spare one that an earlier test may
    // have left. A block still held elsewhere would upset this count.
    ASSERT_EQ(vx_mem_pool_chunks(kPool), kChunks);
    free_chunks(blocks, order);
    // Any order of release must end the same way: the emptied chunks are given back except one,
    // kept for the next request.
    EXPECT_EQ(vx_mem_pool_chunks(kPool), 1u) << order[0] << order[1] << order[2] << order[3];
  }
}

TEST(ChunkRelease, InterleavedFreeingKeepsOneSpareChunk) {
  std::vector<void*> blocks;
  for (size_t i = 0; i < kChunks * kPerChunk; ++i) blocks.push_back(vx_malloc(190));
  for (size_t i = 0; i < blocks.size(); i += 2) vx_free(blocks[i]);
  // Each chunk still has half its blocks in use, so none may be released yet.
  EXPECT_EQ(vx_mem_pool_chunks(kPool), kChunks);
  for (size_t i = 1; i < blocks.size(); i += 2) vx_free(blocks[i]);
  EXPECT_EQ(vx_mem_pool_chunks(kPool), 1u);
}

TEST(ChunkRelease, ExistingChunksServeBeforeANewOne) {
  std::vector<void*> blocks;
  for (size_t i = 0; i < 3 * kPerChunk; ++i) blocks.push_back(vx_malloc(190));
  ASSERT_EQ(vx_mem_pool_chunks(kPool), 3u);
  // Holes in every chunk are filled before the pool grows.
  std::vector<void*> holes;
  // Every third of 1536 blocks is freed, which makes 512 holes spread over all three chunks.
  for (size_t i = 0; i < blocks.size(); i += 3) {
    holes.push_back(blocks[i]);
    vx_free(blocks[i]);
  }
  // Refilled blocks take the slots of the freed ones, so `blocks` again lists each live block once
  // and can be freed in one pass below.
  for (size_t i = 0; i < holes.size(); ++i) blocks[i * 3] = vx_malloc(190);
  EXPECT_EQ(vx_mem_pool_chunks(kPool), 3u);
  std::sort(holes.begin(), holes.end());
  for (size_t i = 0; i < blocks.size(); i += 3)
    EXPECT_TRUE(std::binary_search(holes.begin(), holes.end(), blocks[i]));
  // All three chunks are full again, so this single request has to open a fourth.
  void* extra = vx_malloc(190);
  EXPECT_EQ(vx_mem_pool_chunks(kPool), 4u);
  vx_free(extra);
  for (void* block : blocks) vx_free(block);
  EXPECT_EQ(vx_mem_pool_chunks(kPool), 1u);
}

// --- Free list --------------------------------------------------------------

namespace {
// One pool as the free-list test needs it: the largest request it serves (two bytes under the
// block size), the block size, and the blocks in a chunk.
struct PoolShape {
  size_t request;
  uint32_t block;
  size_t perChunk;
};
const PoolShape kAllPools[] = {{30, 32, 2048},   {62, 64, 4096},   {94, 96, 4096},
                               {126, 128, 2048}, {158, 160, 4096}, {190, 192, 512}};

}  // namespace

// Each release files the block under its own index in the chunk's free list:
// every block of a chunk, freed in a scrambled order, is handed out again
// exactly once before the pool has to grow. Run for every block offset of
// every pool (one pinned block keeps the chunk in use; two passes pin the
// first and the last block).
TEST(FreeList, EveryBlockOfEveryPoolComesBackOnce) {
  for (const PoolShape& p : kAllPools) {
    // A fresh chunk hands out its blocks in index order, so the block that
    // made the pool grow starts one whole chunk of blocks in `held`.
    std::vector<unsigned char*> held;
    size_t fresh = SIZE_MAX;
    // An earlier test may have left a spare chunk, so the first blocks can come from there. Three
    // chunks' worth of requests make sure that a fresh chunk is opened and filled completely.
    for (size_t i = 0; i < 3 * p.perChunk; ++i) {
      const size_t before = vx_mem_pool_chunks(p.block);
      held.push_back(static_cast<unsigned char*>(vx_malloc(p.request)));
      if (fresh == SIZE_MAX && vx_mem_pool_chunks(p.block) != before) fresh = i;
    }
    // Guards the slice below: it takes perChunk entries from `fresh`, which stay inside `held`
    // only up to this index. SIZE_MAX, meaning that the pool never grew, fails here too.
    ASSERT_LE(fresh, 2 * p.perChunk) << "pool " << p.block;
    const std::vector<unsigned char*> chunk(held.begin() + fresh, held.begin() + fresh + p.perChunk);
    for (size_t pin : {size_t{0}, p.perChunk - 1}) {
      std::vector<unsigned char*> freed;
      for (size_t i = 0; i < p.perChunk; ++i) {
        // The chunk sizes are powers of two, so an odd factor visits each index once. With 512
        // blocks the order starts 0, 257, 2, 259.
        const size_t k = i * 769 % p.perChunk;  // odd factor: a permutation
        if (k == pin) continue;
        vx_free(chunk[k]);
        freed.push_back(chunk[k]);
      }
      const size_t chunks = vx_mem_pool_chunks(p.block);
      std::vector<unsigned char*> again;
      // Drains the pool until it has to grow. The block that caused the growth comes from a new
      // chunk, so it is returned and not counted.
      for (;;) {
        unsigned char* block = static_cast<unsigned char*>(vx_malloc(p.request));
        if (vx_mem_pool_chunks(p.block) != chunks) {
          vx_free(block);
          break;
        }
        again.push_back(block);
      }
      std::sort(freed.begin(), freed.end());
      std::sort(again.begin(), again.end());
      // Equal neighbours after sorting would mean that one block was handed out twice.
      EXPECT_EQ(std::adjacent_find(again.begin(), again.end()), again.end()) << "pool " << p.block << " pin " << pin;
      // Inclusion rather than equality, because other chunks of the pool can have free blocks that
      // are drained as well.
      EXPECT_TRUE(std::includes(again.begin(), again.end(), freed.begin(), freed.end()))
          << "pool " << p.block << " pin " << pin;
      // Only the extra blocks go back. Those of the tested chunk stay allocated, so the next pass
      // starts with it full and the loop over `held` frees each block once.
      for (unsigned char* block : again)
        if (!std::binary_search(freed.begin(), freed.end(), block)) vx_free(block);
    }
    for (unsigned char* block : held) vx_free(block);
  }
}

// --- Throwing front ends ----------------------------------------------------

namespace {
// Sized so that an array of 200 is 209715200 bytes, above the 128 MiB limit.
struct Megabyte : VxOwnNewDelete {
  char bytes[1 << 20];
};
struct Small : VxOwnNewDelete {
  int value = 7;
};
}  // namespace

TEST_F(MemoryTrace, OwnNewDeleteUsesPoolsAndThrowsOnFailure) {
  Small* one = new Small;
  EXPECT_EQ(vx_mem_pool_of(one), 32u);
  delete one;
  // operator new may not return null for an empty array, unlike vx_malloc(0), so the operator has
  // to cover this case itself.
  Small* none = new Small[0];
  EXPECT_NE(none, nullptr);
  delete[] none;
  EXPECT_THROW(new Megabyte[200], std::bad_alloc);
  // The operators have no source position to report, so the line carries the operator's name and a
  // 0 in place of file and line.
  EXPECT_EQ(lines, std::vector<std::string>{"no 209715200 bytes in *new[] at 0"});
}

TEST_F(MemoryTrace, ContainersThrowInsteadOfSeeingNull) {
  vx_vector<std::array<char, 64>> big;
  EXPECT_THROW(big.reserve(0xFFFFFF), std::bad_alloc);  // 1 GiB, over the limit
  EXPECT_EQ(lines.size(), 1u);
  vx_vector<char> many;
  // This fails on the element count, before any memory is requested: 16777216 one-byte elements
  // would be well under the byte limit. The standard vector throws length_error when a reserve
  // exceeds max_size.
  EXPECT_THROW(many.reserve(0x1000000), std::length_error);
}

TEST(Containers, VectorOverAllocator) {
  vx_vector<int> v;
  EXPECT_EQ(v.p_arr(), nullptr);
  for (int i = 0; i < 1000; ++i) v.push_back(i);
  EXPECT_EQ(v.p_arr()[999], 999);
  vx_map<int, int> m;
  for (int i = 0; i < 100; ++i) m[i] = i * i;
  EXPECT_EQ(m[9], 81);
  EXPECT_NE(vx_mem_pool_of(&*m.begin()), 0u);  // map nodes are small pool blocks
}

TEST(NoEffectHooks, AnswerAsDocumented) {
  EXPECT_EQ(jInitMemMgr(u"nav", 1, 2, 3), 0);
  // The -1 values show whether the call writes to its outputs; a sum of -6 means they were left as
  // they were.
  int a = -1, b = -1, c = -1, d = -1, e = -1, f = -1;
  EXPECT_EQ(jStatMemMgr(&a, &b, &c, &d, &e, &f), 0);
  EXPECT_EQ(a + b + c + d + e + f, -6);
  int x = 0;
  EXPECT_EQ(chkMemIsValidPtr(&x), 1);
  EXPECT_EQ(chkMemIsValidPtr(nullptr), 0);
  EXPECT_EQ(chkMemStartDiff(), nullptr);
  EXPECT_EQ(askMemory(100), 0);
}

// --- Failure seam -----------------------------------------------------------

// Every front end counts and fails the way it normally fails: the C-style
// ones with null and the failure line, the allocator and the operators by
// throwing.
TEST_F(MemoryTrace, SeamFailsEachFrontEndItsOwnWay) {
  // Allocated before the countdown is armed, so it does not count. The resize cases use it, and
  // since a failed resize leaves it valid, one free at the end is enough.
  void* kept = vx_malloc(300);
  ASSERT_NE(kept, nullptr);
  struct Case {
    const char* name;
    // A plain function pointer accepts only lambdas without captures, which is why the block is
    // passed as an argument.
    void (*call)(void* kept);
    bool throws;
  };
  const Case cases[] = {
      {"vx_malloc", [](void*) { EXPECT_EQ(vx_malloc(40), nullptr); }, false},
      {"chkMalloc", [](void*) { EXPECT_EQ(chkMalloc(0, 500, "a.cpp", 3), nullptr); }, false},
      {"chkCalloc", [](void*) { EXPECT_EQ(chkCalloc(0, 4, 8, "a.cpp", 3), nullptr); }, false},
      {"chkRealloc", [](void* block) { EXPECT_EQ(chkRealloc(0, block, 900, "a.cpp", 3), nullptr); }, false},
      {"jMemMalloc", [](void*) { EXPECT_EQ(jMemMalloc(10), nullptr); }, false},
      {"jMemCalloc", [](void*) { EXPECT_EQ(jMemCalloc(3, 3), nullptr); }, false},
      {"jMemRealloc", [](void* block) { EXPECT_EQ(jMemRealloc(block, 5000), nullptr); }, false},
      {"vx_allocator", [](void*) { vx_vector<int> v(3); }, true},
      {"VxOwnNewDelete", [](void*) { delete new Small; }, true},
  };
  for (const Case& c : cases) {
    lines.clear();
    jSetNoMemory(false);
    // Armed with 1, so the next allocation is the one that fails.
    vx_fail_allocation_after(1);
    if (c.throws)
      EXPECT_THROW(c.call(kept), std::bad_alloc) << c.name;
    else
      c.call(kept);
    EXPECT_TRUE(vx_allocation_failure_injected()) << c.name;
    // A count of one shows that a front end built on another is not counted twice. It is read
    // before the switch-off below, which resets the counter.
    EXPECT_EQ(vx_allocation_count(), 1u) << c.name;
    vx_fail_allocation_after(0);
    EXPECT_EQ(lines.size(), 1u) << c.name;
    EXPECT_TRUE(jIsNoMemory()) << c.name;
  }
  vx_free(kept);
}

TEST_F(MemoryTrace, SeamFailsOnlyTheChosenAllocation) {
  // Only the third request fails and the fourth succeeds again: the failure happens once, while
  // the counter also includes the failed request.
  vx_fail_allocation_after(3);
  void* first = vx_malloc(10);
  void* second = vx_malloc(1000);
  EXPECT_FALSE(vx_allocation_failure_injected());
  void* third = vx_malloc(10);
  void* fourth = vx_malloc(10);
  EXPECT_TRUE(vx_allocation_failure_injected());
  EXPECT_EQ(vx_allocation_count(), 4u);
  vx_fail_allocation_after(0);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(third, nullptr);
  EXPECT_NE(fourth, nullptr);
  for (void* block : {first, second, fourth}) vx_free(block);
  // The counter was reset when the seam was switched off, and the three frees since then have not
  // moved it.
  EXPECT_EQ(vx_allocation_count(), 0u);
  void* later = vx_malloc(10);  // switched off: counts, never fails
  EXPECT_NE(later, nullptr);
  EXPECT_EQ(vx_allocation_count(), 1u);
  EXPECT_FALSE(vx_allocation_failure_injected());
  vx_free(later);
}

TEST(AllocSweep, VisitsEveryAllocationOfTheBody) {
  std::vector<uint64_t> failed;
  // The three callbacks are the preparation, the body under test and the check of each run. Run n
  // fails the body's nth allocation, so the recorded numbers must be 1 to 8 without a gap.
  const vxtest::SweepResult result = vxtest::AllocSweep(
      [] {},
      [] {
        vx_vector<int> numbers;
        // The count of 8 rests on a vector that doubles its capacity; a library with another
        // growth factor would need another number.
        for (int i = 0; i < 100; ++i) numbers.push_back(i);  // grows 8 times: 1, 2, 4, ... 128
      },
      [&](const vxtest::SweepRun& run) {
        // bad_alloc must appear in exactly those runs where a failure was injected.
        EXPECT_EQ(run.threw_bad_alloc, run.injected);
        if (run.injected) failed.push_back(run.n);
      });
  EXPECT_EQ(result.allocations, 8u);
  EXPECT_EQ(result.failing_runs, 8u);
  EXPECT_EQ(failed, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// --- Threads ----------------------------------------------------------------

TEST(Threads, MixedAllocReallocFreeStress) {
  const int kThreads = 4;
  const int kOps = 200000;
  const size_t kSlots = 64;
  // Each thread writes only its own element, so no lock is needed, and the checks are made after
  // the join.
  std::vector<int> corrupt(kThreads, 0);
  auto work = [&](int id) {
    // Fixed seeds repeat each thread's sequence of operations from run to run; only the
    // interleaving varies.
    std::mt19937 rng(1234 + id);
    std::vector<std::pair<unsigned char*, uint32_t>> slots(kSlots, {nullptr, 0});
    auto stamp = [id](unsigned char* p, uint32_t n) { std::memset(p, 0x30 + id, n); };
    auto intact = [id](const unsigned char* p, uint32_t n) {
      for (uint32_t i = 0; i < n; ++i)
        if (p[i] != 0x30 + id) return false;
      return true;
    };
    for (int op = 0; op < kOps; ++op) {
      auto& slot = slots[rng() % kSlots];
      // About one request in eight is drawn from 1 to 2000 bytes and the rest from 1 to 190, so
      // resizes also cross between the pools and the system heap.
      uint32_t size = 1 + rng() % (rng() % 8 == 0 ? 2000 : 190);
      if (slot.first && !intact(slot.first, slot.second)) ++corrupt[id];
      if (!slot.first) {
        slot = {static_cast<unsigned char*>(vx_malloc(size)), size};
      } else if (rng() % 2) {
        // Bytes beyond the old size are undefined after growing, so only the common part is
        // checked before the whole block is stamped again.
        uint32_t kept = std::min(size, slot.second);
        slot = {static_cast<unsigned char*>(chkRealloc(0, slot.first, size, "t.cpp", 1)), size};
        if (slot.first && !intact(slot.first, kept)) ++corrupt[id];
      } else {
        vx_free(slot.first);
        slot = {nullptr, 0};
      }
      if (slot.first) stamp(slot.first, slot.second);
    }
    // Empty slots pass null to vx_free, which has to accept it.
    for (auto& slot : slots) vx_free(slot.first);
  };
  std::vector<std::thread> threads;
  for (int id = 0; id < kThreads; ++id) threads.emplace_back(work, id);
  for (auto& t : threads) t.join();
  for (int id = 0; id < kThreads; ++id) EXPECT_EQ(corrupt[id], 0) << "thread " << id;
}

// Blocks made on one thread and released on another, by threads that then
// end: every block goes back to its pool, the contents of live blocks are
// never touched by the other threads, and once all have ended each pool keeps
// at most one spare chunk.
TEST(Threads, BlocksFreedOnAnotherThreadGoHome) {
  const int kPairs = 3;
  const size_t kBlocks = 3 * kPerChunk + 17;  // a few chunks of the 192-byte pool
  // The second round starts from whatever the first left in the pools, so blocks that came home
  // wrongly have a chance to surface.
  for (int round = 0; round < 2; ++round) {
    std::vector<std::vector<unsigned char*>> made(kPairs);
    std::vector<int> corrupt(kPairs, 0);
    std::vector<std::thread> makers;
    for (int p = 0; p < kPairs; ++p)
      makers.emplace_back([&, p] {
        for (size_t i = 0; i < kBlocks; ++i) {
          // Sizes run from 150 to 190: up to 158 they use the 160-byte pool, above that the
          // 192-byte pool. Stamping 150 bytes fits all of them.
          auto* block = static_cast<unsigned char*>(vx_malloc(150 + (i % 41)));
          std::memset(block, 0x40 + p, 150);
          made[p].push_back(block);
        }
        // Some churn of its own, so the thread ends with blocks in hand.
        for (size_t i = 0; i < 5000; ++i) vx_free(vx_malloc(1 + i % 190));
      });
    // The makers have ended before any taker starts, so `made` can be read without a lock and the
    // blocks outlive the threads that allocated them.
    for (auto& t : makers) t.join();
    std::vector<std::thread> takers;
    for (int p = 0; p < kPairs; ++p)
      takers.emplace_back([&, p] {
        // Taker p frees the blocks of maker p + 1, wrapping at the end, so each maker's blocks are
        // freed exactly once.
        const std::vector<unsigned char*>& mine = made[(p + 1) % kPairs];
        for (size_t i = 0; i < mine.size(); ++i) {
          for (size_t k = 0; k < 150; ++k)
            if (mine[i][k] != 0x40 + (p + 1) % kPairs) {
              ++corrupt[p];
              break;
            }
          vx_free(mine[i]);
        }
      });
    for (auto& t : takers) t.join();
    for (int p = 0; p < kPairs; ++p) EXPECT_EQ(corrupt[p], 0) << "round " << round << " taker " << p;
    EXPECT_LE(vx_mem_pool_chunks(kPool), 1u) << "round " << round;
  }
}

namespace {
// A block on its way to the consumer, with the size and serial needed to work out its expected
// bytes again.
struct Handed {
  unsigned char* block;
  uint32_t size;
  uint32_t serial;
};
// As 131 is odd, blocks whose serials are less than 256 apart differ in every byte.
unsigned char stamp_byte(uint32_t serial, uint32_t i) { return static_cast<unsigned char>(serial * 131 + i); }
}  // namespace

// Producers allocate rounds of blocks of every pool and hand each round whole
// to a consumer, which checks and frees it: far more blocks than a thread
// keeps, so they pass between the threads in batches, through the pools when
// the batches back up. A block handed out twice while live would carry the
// later owner's serial; once all threads have ended, each pool keeps at most
// one spare chunk.
TEST(Threads, BlocksPassedInBulkAreNeverHandedOutTwice) {
  const int kPairs = 2;
  const int kRounds = 12;
  const uint32_t kRound = 6000;
  // The outer vectors get their full size up front, so a producer filling one round never moves
  // the rounds its consumer is reading.
  std::vector<std::vector<std::vector<Handed>>> rounds(kPairs, std::vector<std::vector<Handed>>(kRounds));
  std::vector<std::atomic<int>> ready(kPairs);
  std::vector<int> corrupt(kPairs, 0);
  std::vector<std::thread> threads;
  for (int p = 0; p < kPairs; ++p) {
    threads.emplace_back([&, p] {
      uint32_t serial = static_cast<uint32_t>(p) << 24;
      for (int r = 0; r < kRounds; ++r) {
        for (uint32_t i = 0; i < kRound; ++i, ++serial) {
          // Gives 2 to 190 bytes, which covers every pool and never the system heap: serial 0 asks
          // for 2, serial 1 for 172.
          const uint32_t size = 2 + (serial * 7919u) % 189;
          auto* block = static_cast<unsigned char*>(vx_malloc(size));
          for (uint32_t k = 0; k < size; ++k) block[k] = stamp_byte(serial, k);
          rounds[p][r].push_back({block, size, serial});
        }
        // Publishes the number of finished rounds. The release here pairs with the consumer's
        // acquire, so a consumer that sees r + 1 also sees round r's list and bytes.
        ready[p].store(r + 1, std::memory_order_release);
      }
    });
    threads.emplace_back([&, p] {
      for (int r = 0; r < kRounds; ++r) {
        while (ready[p].load(std::memory_order_acquire) <= r) std::this_thread::yield();
        for (const Handed& h : rounds[p][r]) {
          for (uint32_t k = 0; k < h.size; ++k)
            if (h.block[k] != stamp_byte(h.serial, k)) {
              ++corrupt[p];
              break;
            }
          vx_free(h.block);
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int p = 0; p < kPairs; ++p) EXPECT_EQ(corrupt[p], 0) << "pair " << p;
  // Read only after the join, because blocks that a running thread still keeps can hold chunks in
  // use.
  for (uint32_t size : {32u, 64u, 96u, 128u, 160u, 192u}) EXPECT_LE(vx_mem_pool_chunks(size), 1u) << size;
}
