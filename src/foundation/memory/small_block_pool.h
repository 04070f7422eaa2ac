// Fixed-size block pools: a FixedAllocator hands out blocks of one size from
// chunks of a few thousand blocks, each chunk's free blocks listed beside it.
// Foundation layer; the memory manager's lock serialises every call.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Address to owning pool and chunk, for pools made with a map tag. Every
// 32 KiB page of a mapped chunk holds (chunk index << 3) | tag, so a release
// finds its chunk in two loads instead of asking pool after pool. Chunks are
// aligned to a page, so no page ever belongs to two chunks. Written under the
// manager's lock; read without it (a page's tag stays put while any block of
// its chunk is in use, only the chunk index moves).
namespace vx_pool_map {

const unsigned kPageShift = 15;
const unsigned kLeafBits = 17;  // address bits 15..31
const unsigned kTopBits = 16;   // address bits 32..47
const uint32_t kTagMask = 7;
const unsigned kIndexShift = 3;

// Hidden: the library's own code reaches it without a load through the GOT.
extern std::atomic<std::atomic<uint32_t>*> g_top[size_t{1} << kTopBits] __attribute__((visibility("hidden")));

// 0 when no mapped chunk spans the address. A tag byte on top of a pointer
// (as some systems set) is ignored; other address bits above 47 never belong
// to a chunk.
inline uint32_t Lookup(const void* address) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(address);
  if ((a >> 48) & 0xFF) return 0;
  std::atomic<uint32_t>* leaf = g_top[(a >> 32) & ((uintptr_t{1} << kTopBits) - 1)].load(std::memory_order_acquire);
  if (!leaf) return 0;
  return leaf[(a >> kPageShift) & ((uintptr_t{1} << kLeafBits) - 1)].load(std::memory_order_relaxed);
}

}  // namespace vx_pool_map

// One pool of equal-sized blocks.
class FixedAllocator {
 public:
  // mapTag 1..7 enters the pool's chunks in the address map under that tag;
  // 0 leaves them out (a pool used on its own).
  FixedAllocator(uint32_t blockSize, uint16_t blocksPerChunk, uint8_t mapTag = 0);
  FixedAllocator(const FixedAllocator&) = delete;
  FixedAllocator& operator=(const FixedAllocator&) = delete;

  // A block, or null when no chunk memory could be had.
  void* Allocate();
  // Up to `max` blocks into `out`, taken as repeated Allocate calls would
  // take them, but making at most one new chunk and only when no existing
  // chunk has a free block. Returns the count (0: no chunk memory).
  size_t AllocateBatch(void** out, size_t max);
  // Releases the block when one of the chunks holds it; false otherwise.
  bool Deallocate(void* block);
  // Releases a block whose chunk index came from the address map.
  bool DeallocateInChunk(uint32_t chunk, void* block);
  // True when a chunk with at least one block in use spans the block.
  bool HasPointer(const void* block);
  // The same test on the given chunk only.
  bool ChunkHolds(uint32_t chunk, const void* block) const {
    return chunk < chunkCount && chunkList[chunk].HasPointer(block, itemsPerChunk);
  }

  uint32_t ItemSize() const { return itemSize; }
  size_t ChunkCount() const { return chunkCount; }

 private:
  // Free blocks are those whose indexes are on the chunk's release stack
  // (newest last; handed out first) and those from `untouched` to the end,
  // never handed out since the last reset. A reset is so O(1), and the blocks
  // of a fresh or emptied chunk leave in address order. The stack lives
  // beside the blocks, not in them: taking or giving back a block never
  // touches its memory, so a batch of blocks freed all over the chunk is
  // handed out again without a chain of cache misses, one per block.
  struct Chunk {
    unsigned char* memory;
    uint16_t* releasedIndexes;
    uint16_t released;
    uint16_t freeCount;
    uint32_t byteSize;
    uint16_t untouched;

    bool Init(uint32_t evenSize, uint16_t blocks);
    void Reset(uint32_t evenSize, uint16_t blocks);
    void* Allocate(uint32_t evenSize) {
      if (freeCount == 0) return nullptr;
      --freeCount;
      const uint16_t index = released ? releasedIndexes[--released] : untouched++;
      return memory + static_cast<size_t>(index) * evenSize;
    }
    // reciprocal is 2^32 / evenSize rounded up, i.e. (2^32 + e) / evenSize
    // with 0 <= e < evenSize. For block k at offset k * evenSize the product
    // is k * 2^32 + k * e, and k * e < 65536 * evenSize <= 2^32 for every
    // block size up to 64 KiB, so the shift leaves exactly k: the block index
    // without a division, for any 16-bit block count.
    void Deallocate(void* block, uint64_t reciprocal);
    bool HasPointer(const void* block, uint16_t blocks) const {
      uintptr_t offset = reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(memory);
      return (offset < byteSize) & (freeCount < blocks);
    }
    void Release();
  };

  uint32_t EvenSize() const { return itemSize + (itemSize & 1); }
  uint64_t Reciprocal() const { return ((uint64_t{1} << 32) + EvenSize() - 1) / EvenSize(); }
  bool IsEmpty(const Chunk& chunk) const { return chunk.freeCount == itemsPerChunk; }
  Chunk* VicinityFind(const void* block);
  Chunk* ChunkWithFreeBlock();
  void DoDeallocate(Chunk* chunk, void* block);
  Chunk* AppendChunk();
  void RemoveLastChunk();
  bool MapChunk(size_t index);
  void UnmapChunk(size_t index);

  uint32_t itemSize;
  uint16_t itemsPerChunk;
  uint8_t mapTag;
  uint64_t reciprocal;
  // The chunk array lives on the system heap directly: the manager that owns
  // this pool must not be asked for it while it is inside a pool call.
  Chunk* chunkList = nullptr;
  size_t chunkCount = 0;
  size_t chunkCapacity = 0;
  // No chunk before this index has a free block: the search for one, which
  // goes from the first chunk, skips the full ones it already passed.
  size_t scanFrom = 0;
  Chunk* lastAllocChunk = nullptr;
  Chunk* lastFreeChunk = nullptr;
  [[maybe_unused]] FixedAllocator* ringPrev;
  [[maybe_unused]] FixedAllocator* ringNext;
};
