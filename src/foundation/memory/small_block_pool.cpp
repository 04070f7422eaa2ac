#include "foundation/memory/small_block_pool.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "foundation/memory/memory_manager.h"

namespace vx_pool_map {

std::atomic<std::atomic<uint32_t>*> g_top[size_t{1} << kTopBits];

namespace {

const uintptr_t kPage = uintptr_t{1} << kPageShift;

// The leaf for an address, made on first need (zeroed, from the system heap,
// never given back). Null when the address is out of the map's range or no
// leaf could be had.
std::atomic<uint32_t>* LeafFor(uintptr_t a, bool make) {
  if ((a >> 48) & 0xFF) return nullptr;
  std::atomic<std::atomic<uint32_t>*>& slot = g_top[(a >> 32) & ((uintptr_t{1} << kTopBits) - 1)];
  std::atomic<uint32_t>* leaf = slot.load(std::memory_order_acquire);
  if (!leaf && make) {
    leaf = static_cast<std::atomic<uint32_t>*>(std::calloc(size_t{1} << kLeafBits, sizeof(std::atomic<uint32_t>)));
    if (leaf) slot.store(leaf, std::memory_order_release);
  }
  return leaf;
}

std::atomic<uint32_t>& Entry(std::atomic<uint32_t>* leaf, uintptr_t a) {
  return leaf[(a >> kPageShift) & ((uintptr_t{1} << kLeafBits) - 1)];
}

}  // namespace

// Enters (value != 0) or clears the pages of [memory, memory + bytes). Fails
// only on entering, when a leaf cannot be had or the range is out of reach;
// the pages entered so far are cleared again.
bool Set(const void* memory, uint32_t bytes, uint32_t value) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
  const uintptr_t end = start + bytes;
  for (uintptr_t a = start; a < end; a = (a & ~(kPage - 1)) + kPage) {
    std::atomic<uint32_t>* leaf = LeafFor(a, value != 0);
    if (!leaf) {
      if (value) Set(memory, static_cast<uint32_t>(a - start), 0);
      return value == 0;
    }
    Entry(leaf, a).store(value, std::memory_order_relaxed);
  }
  return true;
}

}  // namespace vx_pool_map

namespace {
// Chunks start on a map page so that no page is shared by two of them.
const size_t kChunkAlign = size_t{1} << vx_pool_map::kPageShift;
}  // namespace

bool FixedAllocator::Chunk::Init(uint32_t evenSize, uint16_t blocks) {
  byteSize = evenSize * blocks;
  void* made = nullptr;
  if (posix_memalign(&made, kChunkAlign, byteSize) != 0) made = nullptr;
  memory = static_cast<unsigned char*>(made);
  releasedIndexes = memory ? static_cast<uint16_t*>(std::malloc(blocks * sizeof(uint16_t))) : nullptr;
  if (!releasedIndexes) {
    std::free(memory);
    vx_say_no_mem(byteSize, __FILE__, __LINE__);
    return false;
  }
  Reset(evenSize, blocks);
  return true;
}

void FixedAllocator::Chunk::Reset(uint32_t, uint16_t blocks) {
  released = 0;
  freeCount = blocks;
  untouched = 0;
}

void FixedAllocator::Chunk::Deallocate(void* block, uint64_t reciprocal) {
  const uint64_t offset = static_cast<uint64_t>(static_cast<unsigned char*>(block) - memory);
  releasedIndexes[released++] = static_cast<uint16_t>((offset * reciprocal) >> 32);
  ++freeCount;
}

void FixedAllocator::Chunk::Release() {
  std::free(releasedIndexes);
  std::free(memory);
}

FixedAllocator::FixedAllocator(uint32_t blockSize, uint16_t blocksPerChunk, uint8_t tag)
    : itemSize(blockSize),
      itemsPerChunk(blocksPerChunk),
      mapTag(static_cast<uint8_t>(tag & vx_pool_map::kTagMask)),
      reciprocal(Reciprocal()),
      ringPrev(this),
      ringNext(this) {}

// The first chunk with a free block, as a scan from the first chunk finds it.
FixedAllocator::Chunk* FixedAllocator::ChunkWithFreeBlock() {
  for (; scanFrom < chunkCount; ++scanFrom)
    if (chunkList[scanFrom].freeCount > 0) return &chunkList[scanFrom];
  return nullptr;
}

void* FixedAllocator::Allocate() {
  if (!lastAllocChunk || lastAllocChunk->freeCount == 0) {
    lastAllocChunk = ChunkWithFreeBlock();
    if (!lastAllocChunk && !AppendChunk()) return nullptr;
  }
  return lastAllocChunk->Allocate(EvenSize());
}

size_t FixedAllocator::AllocateBatch(void** out, size_t max) {
  size_t taken = 0;
  const uint32_t even = EvenSize();
  while (taken < max) {
    if (!lastAllocChunk || lastAllocChunk->freeCount == 0) {
      lastAllocChunk = ChunkWithFreeBlock();
      if (!lastAllocChunk) {
        if (taken > 0 || !AppendChunk()) break;
      }
    }
    while (taken < max && lastAllocChunk->freeCount > 0) out[taken++] = lastAllocChunk->Allocate(even);
  }
  return taken;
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
  chunkList[chunkCount] = made;
  if (!MapChunk(chunkCount)) {
    made.Release();
    return nullptr;
  }
  ++chunkCount;
  lastAllocChunk = &chunkList[chunkCount - 1];
  lastFreeChunk = &chunkList[0];
  return lastAllocChunk;
}

bool FixedAllocator::MapChunk(size_t index) {
  if (!mapTag) return true;
  const Chunk& c = chunkList[index];
  return vx_pool_map::Set(c.memory, c.byteSize, static_cast<uint32_t>(index << vx_pool_map::kIndexShift) | mapTag);
}

void FixedAllocator::UnmapChunk(size_t index) {
  if (mapTag) vx_pool_map::Set(chunkList[index].memory, chunkList[index].byteSize, 0);
}

bool FixedAllocator::HasPointer(const void* block) { return VicinityFind(block) != nullptr; }

FixedAllocator::Chunk* FixedAllocator::VicinityFind(const void* block) {
  if (lastFreeChunk && lastFreeChunk->HasPointer(block, itemsPerChunk)) return lastFreeChunk;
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

bool FixedAllocator::DeallocateInChunk(uint32_t chunk, void* block) {
  if (!ChunkHolds(chunk, block)) return false;
  lastFreeChunk = &chunkList[chunk];
  DoDeallocate(lastFreeChunk, block);
  return true;
}

// Keeps at most one completely free chunk, always the last one, so a pool that
// shrinks hands its memory back while one spare chunk damps alloc/free cycles.
void FixedAllocator::DoDeallocate(Chunk* chunk, void* block) {
  chunk->Deallocate(block, reciprocal);
  scanFrom = std::min(scanFrom, static_cast<size_t>(chunk - chunkList));
  if (!IsEmpty(*chunk)) return;
  chunk->Reset(EvenSize(), itemsPerChunk);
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
  // Both chunks keep their map pages; only their indexes change.
  std::swap(*chunk, *last);
  MapChunk(static_cast<size_t>(chunk - chunkList));
  MapChunk(static_cast<size_t>(last - chunkList));
  lastAllocChunk = last;
}

void FixedAllocator::RemoveLastChunk() {
  UnmapChunk(chunkCount - 1);
  chunkList[chunkCount - 1].Release();
  --chunkCount;
  scanFrom = std::min(scanFrom, chunkCount);
}
