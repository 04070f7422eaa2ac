// A viewport's cache of glyph coverage: each glyph drawn at a given face,
// size, angle, baseline shift and position within its pixel keeps the
// coverage its outline fill gave, so drawing it again blends the same pixels
// without filling the outline. Bounded in bytes, least recently used first
// out. Graphics layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

struct VIEWPORT;

// What makes two drawings of a glyph give the same coverage: the face's
// outline tables, the glyph, the scale and angle, the baseline shift, and
// the origin's place within its pixel (quarter pixels x 65536, 0..262143).
struct GlyphCacheKey {
  const void* faceOffsets;
  const void* faceXWords;
  int32_t glyph, em, scaledEm, textCos, textSin;
  int64_t shift;
  int32_t fractionX, fractionY;
  bool operator==(const GlyphCacheKey& o) const;
};

struct GlyphCacheKeyHash {
  size_t operator()(const GlyphCacheKey& k) const;
};

// Coverage of w x h pixels whose top left is (left, top) pixels from the
// pixel of the glyph's origin.
struct GlyphCoverage {
  int32_t left, top, width, height;
  std::vector<uint8_t> coverage;
};

class cGlyphCache {
 public:
  static constexpr size_t kDefaultLimit = size_t{1} << 20;

  // The glyph's coverage, now the most recently used; null when absent.
  const GlyphCoverage* Find(const GlyphCacheKey& key);
  // Keeps `glyph` under key (evicting the least recently used beyond the
  // limit); false when it alone is beyond the limit or memory is short.
  bool Add(const GlyphCacheKey& key, GlyphCoverage&& glyph);
  // Sets the limit in bytes and evicts down to it; returns the old limit.
  size_t SetLimit(size_t bytes);
  // Bytes held: coverage plus each entry's bookkeeping.
  size_t Bytes() const { return bytes_; }

 private:
  using Entry = std::pair<GlyphCacheKey, GlyphCoverage>;
  static size_t Cost(const GlyphCoverage& glyph);
  void EvictTo(size_t bytes);

  std::list<Entry> order_;  // most recently used first
  std::unordered_map<GlyphCacheKey, std::list<Entry>::iterator, GlyphCacheKeyHash> index_;
  size_t limit_ = kDefaultLimit;
  size_t bytes_ = 0;
};

// The viewport's cache, made on first use; null when the viewport is not
// valid, its limit is 0 or memory is short.
cGlyphCache* internal_glyphCache(VIEWPORT* vp);
// Frees the viewport's cache (deletion, a new font library).
void internal_dropGlyphCache(VIEWPORT* vp);

// The cache's limit in bytes for this viewport (default 1 MiB; 0 draws every
// glyph from its outline and frees the cache); returns the old limit.
size_t SetGlyphCacheLimit(VIEWPORT* vp, size_t bytes);
// Bytes the viewport's cache holds now.
size_t GetGlyphCacheBytes(VIEWPORT* vp);
