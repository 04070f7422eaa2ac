// The glyph coverage cache: a list in order of use with a hash index.
#include "graphics/text/glyph_cache.h"

#include <new>
#include <utility>

#include "foundation/memory/memory_boundary.h"
#include "graphics/viewport/viewport.h"

// Keeps glyph coverage in a list ordered by last use, with a hash index from key to list node, so
// that a lookup, a move to the front and an eviction from the back need no walk through the list.
// The list, the index and the byte total describe the same entries and have to change together.
// The viewport owns its cache through an untyped pointer and stores the limit itself, so the limit
// outlives a dropped cache.
bool GlyphCacheKey::operator==(const GlyphCacheKey& o) const {
  return faceOffsets == o.faceOffsets && faceXWords == o.faceXWords && glyph == o.glyph && em == o.em &&
         scaledEm == o.scaledEm && textCos == o.textCos && textSin == o.textSin && shift == o.shift &&
         fractionX == o.fractionX && fractionY == o.fractionY;
}

size_t GlyphCacheKeyHash::operator()(const GlyphCacheKey& k) const {
  uint64_t h = reinterpret_cast<uintptr_t>(k.faceOffsets) ^ (reinterpret_cast<uintptr_t>(k.faceXWords) << 1);
  const int64_t words[] = {k.glyph, k.em, k.scaledEm, k.textCos, k.textSin, k.shift, k.fractionX, k.fractionY};
  for (int64_t w : words) h = (h ^ uint64_t(w)) * 0x100000001B3ull + (h >> 29);
  return size_t(h);
}

size_t cGlyphCache::Cost(const GlyphCoverage& glyph) { return glyph.coverage.size() + sizeof(Entry) + 64; }

const GlyphCoverage* cGlyphCache::Find(const GlyphCacheKey& key) {
  const auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  // Splicing relinks the node without copying it, so the iterator held in index_ stays valid.
  order_.splice(order_.begin(), order_, it->second);
  return &it->second->second;
}

bool cGlyphCache::Add(const GlyphCacheKey& key, GlyphCoverage&& glyph) {
  const size_t cost = Cost(glyph);
  // Checked before evicting, so a refused glyph pushes nothing out and limit_ - cost cannot wrap
  // below zero.
  if (cost > limit_ || index_.count(key)) return false;
  EvictTo(limit_ - cost);
  try {
    order_.emplace_front(key, std::move(glyph));
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return false;
  }
  try {
    index_.emplace(key, order_.begin());
  } catch (...) {
    VxRethrowUnlessNoMemory();
    // Takes the new node back out, since without an index entry Find could not reach it; its cost
    // is not yet in bytes_.
    order_.pop_front();
    return false;
  }
  bytes_ += cost;
  return true;
}

size_t cGlyphCache::SetLimit(size_t bytes) {
  const size_t old = limit_;
  limit_ = bytes;
  EvictTo(bytes);
  return old;
}

void cGlyphCache::EvictTo(size_t bytes) {
  while (bytes_ > bytes && !order_.empty()) {
    bytes_ -= Cost(order_.back().second);
    // The key is read from the node itself, so the index entry has to go before pop_back destroys
    // it.
    index_.erase(order_.back().first);
    order_.pop_back();
  }
}

cGlyphCache* internal_glyphCache(VIEWPORT* vp) {
  if (!IsValidViewport(vp) || vp->glyphCacheLimit == 0) return nullptr;
  if (!vp->glyphCache) {
    auto* cache = new (std::nothrow) cGlyphCache;
    if (!cache) return nullptr;
    cache->SetLimit(vp->glyphCacheLimit);
    vp->glyphCache = cache;
  }
  return static_cast<cGlyphCache*>(vp->glyphCache);
}

void internal_dropGlyphCache(VIEWPORT* vp) {
  delete static_cast<cGlyphCache*>(vp->glyphCache);
  vp->glyphCache = nullptr;
}

size_t SetGlyphCacheLimit(VIEWPORT* vp, size_t bytes) {
  if (!IsValidViewport(vp)) return 0;
  const size_t old = vp->glyphCacheLimit;
  vp->glyphCacheLimit = bytes;
  if (bytes == 0)
    internal_dropGlyphCache(vp);
  else if (vp->glyphCache)
    static_cast<cGlyphCache*>(vp->glyphCache)->SetLimit(bytes);
  return old;
}

size_t GetGlyphCacheBytes(VIEWPORT* vp) {
  if (!IsValidViewport(vp) || !vp->glyphCache) return 0;
  return static_cast<cGlyphCache*>(vp->glyphCache)->Bytes();
}
