// Fixed-size block pools: a FixedAllocator hands out blocks of one size from
// chunks of a few thousand blocks, the free list living inside the free blocks.
// Foundation layer; the memory manager's lock serialises every call.
#pragma once

#include <cstddef>
#include <cstdint>

// One pool of equal-sized blocks.
class FixedAllocator {
 public:
  FixedAllocator(uint32_t blockSize, uint16_t blocksPerChunk);
  FixedAllocator(const FixedAllocator&) = delete;
  FixedAllocator& operator=(const FixedAllocator&) = delete;

  // A block, or null when no chunk memory could be had.
  void* Allocate();
  // Releases the block when one of the chunks holds it; false otherwise.
  bool Deallocate(void* block);
  // True when a chunk with at least one block in use spans the block.
  bool HasPointer(const void* block);
  // The same test on the chunk found last only: the cheap first look that
  // settles most releases before any chunk scan.
  bool LastFoundHolds(const void* block) const {
    return lastFreeChunk && lastFreeChunk->HasPointer(block, itemsPerChunk);
  }

  // True when the block lies between the lowest and the highest chunk byte:
  // a cheap filter before the chunk tests, since the pools' chunks rarely
  // interleave.
  bool SpanHolds(const void* block) const {
    return reinterpret_cast<uintptr_t>(block) - spanLo < spanLength;
  }

  uint32_t ItemSize() const { return itemSize; }
  size_t ChunkCount() const { return chunkCount; }

 private:
  struct Chunk {
    unsigned char* memory;
    uint16_t firstFree;
    uint16_t freeCount;
    uint32_t byteSize;

    bool Init(uint32_t evenSize, uint16_t blocks);
    void Reset(uint32_t evenSize, uint16_t blocks);
    void* Allocate(uint32_t evenSize);
    // reciprocal is 2^32 / evenSize rounded up, i.e. (2^32 + e) / evenSize
    // with 0 <= e < evenSize. For block k at offset k * evenSize the product
    // is k * 2^32 + k * e, and k * e < 65536 * evenSize <= 2^32 for every
    // block size up to 64 KiB, so the shift leaves exactly k: the block index
    // without a division, for any 16-bit block count.
    void Deallocate(void* block, uint64_t reciprocal);
    // Written without early exits: releases ask every pool, and the answers
    // come in no predictable order.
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
  void DoDeallocate(Chunk* chunk, void* block);
  Chunk* AppendChunk();
  void RemoveLastChunk();
  void UpdateSpan();

  uint32_t itemSize;
  uint16_t itemsPerChunk;
  uint64_t reciprocal;
  // The chunk array lives on the system heap directly: the manager that owns
  // this pool must not be asked for it while it is inside a pool call.
  Chunk* chunkList = nullptr;
  size_t chunkCount = 0;
  size_t chunkCapacity = 0;
  uintptr_t spanLo = 0;
  uintptr_t spanLength = 0;
  Chunk* lastAllocChunk = nullptr;
  Chunk* lastFreeChunk = nullptr;
  FixedAllocator* ringPrev;
  FixedAllocator* ringNext;
};
