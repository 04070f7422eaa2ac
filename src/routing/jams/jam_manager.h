// CJamManager, the jam manager as the route graphs meet it, in its least
// form: a listener per data source and the kick that has it hand a map's
// live jams to its listeners again. It holds no jams yet, so a kick tells
// "no live jams", which still ages the bypasses and moves the statistic
// slot. Routing layer, jams.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"

// Implemented by the route manager.
class CJamManNotifier {
 public:
  virtual ~CJamManNotifier() = default;
  // Kind 0xFFFFFFFF none, 0 a speed byte per lane and per turn record, 1 a
  // packed jam list; now and dataTime in days since 1899-12-30.
  virtual void JmnRefreshJams(uint32_t map, const void* data, unsigned size, unsigned kind, double now,
                              double dataTime) = 0;
};

class CJamManager : public VxOwnNewDelete {
 public:
  enum EDataSource { kSourceRoute = 1, kSourceView = 2 };

  // Null removes the source's listener; other sources are ignored.
  void SetNotifier(unsigned source, CJamManNotifier* notifier);
  // Tells the listeners of every source about map (null: no map is held, so none).
  void KickNotifiers(const uint32_t* map);

 private:
  CJamManNotifier* m_notifiers[2] = {nullptr, nullptr};
};
