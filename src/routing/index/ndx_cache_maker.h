// The builders of a route index cache: the per-edge source
// (jRgNdxCacheMakerBase) and the extra-data family, which gathers each
// edge's items from seven queries and stores one small item inline, more in
// the blob; with the maker that answers nothing and the fixed test sample.
// Routing.
#pragma once

#include <cstdint>

#include "routing/index/extra_items.h"
#include "routing/index/ndx_cache.h"

class jRgNdxCacheMakerBase {
 public:
  virtual ~jRgNdxCacheMakerBase() = default;
  virtual uint32_t EdgeCount() = 0;
  virtual uint32_t TurnLength() = 0;
  virtual jRgNdxCacheEdgeCalc EdgeCalc(unsigned edge) = 0;
  virtual jRgNdxCacheEdgeExtra EdgeExtra(unsigned edge) = 0;
};

// The outputs of GetExtraInfo; the cache takes the two arrays over.
struct jRgNdxCacheExtraOut {
  uint32_t bigCount = 0;
  uint32_t blobSize = 0;
  jRgNdxCacheEdgeBigData* big = nullptr;
  uint8_t* blob = nullptr;
};

class jRgNdxCacheExtraMakerBase {
 public:
  virtual ~jRgNdxCacheExtraMakerBase() = default;
  // Fills out and may turn records of `extra` (n of them) into big-record
  // indexes. The base clears out and fails: no cache is built with it.
  virtual bool GetExtraInfo(uint32_t n, jRgNdxCacheEdgeExtra* extra, jRgNdxCacheExtraOut& out);
};

class jRgNdxCacheExtraMaker : public jRgNdxCacheExtraMakerBase {
 public:
  bool GetExtraInfo(uint32_t n, jRgNdxCacheEdgeExtra* extra, jRgNdxCacheExtraOut& out) override;

  virtual bool EdgeRestr(unsigned edge, jRgNdxCacheExtraEdgeRestr& out) = 0;
  virtual bool TrafficLightInfo(unsigned edge, jRgNdxCacheExtraTrafficLightInfo& out) = 0;
  virtual bool LanesInfo(unsigned edge, jRgNdxCacheExtraLanesInfo& out) = 0;
  virtual bool TimeRestr(unsigned edge, jRgNdxCacheExtraTimeRestr& out) = 0;
  virtual bool WeigthRestr(unsigned edge, jRgNdxCacheExtraWeightRestr& out) = 0;
  virtual bool SizeRestr(unsigned edge, jRgNdxCacheExtraSizeRestr& out) = 0;
  virtual bool PhotoInfo(unsigned edge, jRgNdxCacheEdgePhoto& out) = 0;
};

class jRgNdxCacheExtraMakerNoExtra : public jRgNdxCacheExtraMaker {
 public:
  bool EdgeRestr(unsigned, jRgNdxCacheExtraEdgeRestr&) override { return false; }
  bool TrafficLightInfo(unsigned, jRgNdxCacheExtraTrafficLightInfo&) override { return false; }
  bool LanesInfo(unsigned, jRgNdxCacheExtraLanesInfo&) override { return false; }
  bool TimeRestr(unsigned, jRgNdxCacheExtraTimeRestr&) override { return false; }
  bool WeigthRestr(unsigned, jRgNdxCacheExtraWeightRestr&) override { return false; }
  bool SizeRestr(unsigned, jRgNdxCacheExtraSizeRestr&) override { return false; }
  bool PhotoInfo(unsigned, jRgNdxCacheEdgePhoto&) override { return false; }
};

// Fixed sample items on the edges 6083 to 6087 only.
class jRgNdxCacheExtraMakerTest : public jRgNdxCacheExtraMaker {
 public:
  bool EdgeRestr(unsigned edge, jRgNdxCacheExtraEdgeRestr& out) override;
  bool TrafficLightInfo(unsigned edge, jRgNdxCacheExtraTrafficLightInfo& out) override;
  bool LanesInfo(unsigned edge, jRgNdxCacheExtraLanesInfo& out) override;
  bool TimeRestr(unsigned edge, jRgNdxCacheExtraTimeRestr& out) override;
  bool WeigthRestr(unsigned edge, jRgNdxCacheExtraWeightRestr& out) override;
  bool SizeRestr(unsigned edge, jRgNdxCacheExtraSizeRestr& out) override;
  bool PhotoInfo(unsigned edge, jRgNdxCacheEdgePhoto& out) override;
};

// Non-zero when any of the test sample's items reads back from the cache.
int CheckCacheExtraTest(jRgNdxCache& cache);
