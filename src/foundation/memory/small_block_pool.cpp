#include "foundation/memory/small_block_pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/memory/memory_manager.h"

bool FixedAllocator::Chunk::Init(uint32_t evenSize, uint16_t blocks) {
  byteSize = evenSize * blocks;
  memory = static_cast<unsigned char*>(vx_malloc(byteSize));
  if (!memory) return false;
  Reset(evenSize, blocks);
  return true;
}

void FixedAllocator::Chunk::Reset(uint32_t evenSize, uint16_t blocks) {
  firstFree = 0;
  freeCount = blocks;
  for (uint32_t i = 0; i < blocks; ++i) {
    uint16_t next = static_cast<uint16_t>(i + 1);
    std::memcpy(memory + i * evenSize, &next, sizeof next);
  }
}

void* FixedAllocator::Chunk::Allocate(uint32_t evenSize) {
  if (freeCount == 0) return nullptr;
  unsigned char* block = memory + static_cast<size_t>(firstFree) * evenSize;
  std::memcpy(&firstFree, block, sizeof firstFree);
  --freeCount;
  return block;
}

void FixedAllocator::Chunk::Deallocate(void* block, uint64_t reciprocal) {
  unsigned char* at = static_cast<unsigned char*>(block);
  std::memcpy(at, &firstFree, sizeof firstFree);
  firstFree = static_cast<uint16_t>((static_cast<uint64_t>(at - memory) * reciprocal) >> 32);
  ++freeCount;
}

void FixedAllocator::Chunk::Release() { vx_free(memory); }

FixedAllocator::FixedAllocator(uint32_t blockSize, uint16_t blocksPerChunk)
    : itemSize(blockSize), itemsPerChunk(blocksPerChunk), reciprocal(Reciprocal()), ringPrev(this), ringNext(this) {}

void* FixedAllocator::Allocate() {
  if (!lastAllocChunk || lastAllocChunk->freeCount == 0) {
    lastAllocChunk = nullptr;
    for (size_t i = 0; i < chunkCount && !lastAllocChunk; ++i)
      if (chunkList[i].freeCount > 0) lastAllocChunk = &chunkList[i];
    if (!lastAllocChunk && !AppendChunk()) return nullptr;
  }
  return lastAllocChunk->Allocate(EvenSize());
}

FixedAllocator::Chunk* FixedAllocator::AppendChunk() {
  Chunk made;
  if (!made.Init(EvenSize(), itemsPerChunk)) return nullptr;
  if (chunkCount == chunkCapacity) {
    void* grown = std::realloc(chunkList, (chunkCount + 1) * sizeof(Chunk));
    if (!grown) {
      made.Release();
      return nullptr;
    }
    chunkList = static_cast<Chunk*>(grown);
    ++chunkCapacity;
  }
  chunkList[chunkCount++] = made;
  UpdateSpan();
  lastAllocChunk = &chunkList[chunkCount - 1];
  lastFreeChunk = &chunkList[0];
  return lastAllocChunk;
}

bool FixedAllocator::HasPointer(const void* block) { return VicinityFind(block) != nullptr; }

FixedAllocator::Chunk* FixedAllocator::VicinityFind(const void* block) {
  if (LastFoundHolds(block)) return lastFreeChunk;
  for (size_t i = 0; i < chunkCount; ++i) {
    if (chunkList[i].HasPointer(block, itemsPerChunk)) {
      lastFreeChunk = &chunkList[i];
      return lastFreeChunk;
    }
  }
  return nullptr;
}

bool FixedAllocator::Deallocate(void* block) {
  Chunk* chunk = VicinityFind(block);
  if (!chunk) return false;
  DoDeallocate(chunk, block);
  return true;
}

// Keeps at most one completely free chunk, always the last one, so a pool that
// shrinks hands its memory back while one spare chunk damps alloc/free cycles.
void FixedAllocator::DoDeallocate(Chunk* chunk, void* block) {
  chunk->Deallocate(block, reciprocal);
  if (!IsEmpty(*chunk)) return;
  Chunk* last = &chunkList[chunkCount - 1];
  if (chunk == last) {
    if (chunkCount > 1 && IsEmpty(last[-1])) {
      RemoveLastChunk();
      lastAllocChunk = lastFreeChunk = &chunkList[0];
    }
    return;
  }
  if (IsEmpty(*last)) {
    RemoveLastChunk();
    last = &chunkList[chunkCount - 1];
  }
  // The spare chunk goes to the end, also when the old spare was just dropped:
  // a free chunk left in the middle would let a second one gather at the end.
  std::swap(*chunk, *last);
  lastAllocChunk = last;
}

void FixedAllocator::RemoveLastChunk() {
  chunkList[chunkCount - 1].Release();
  --chunkCount;
  UpdateSpan();
}

void FixedAllocator::UpdateSpan() {
  uintptr_t lo = UINTPTR_MAX, hi = 0;
  for (size_t i = 0; i < chunkCount; ++i) {
    uintptr_t start = reinterpret_cast<uintptr_t>(chunkList[i].memory);
    lo = std::min(lo, start);
    hi = std::max(hi, start + chunkList[i].byteSize);
  }
  spanLo = chunkCount ? lo : 0;
  spanLength = chunkCount ? hi - lo : 0;
}
