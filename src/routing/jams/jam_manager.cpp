#include "routing/jams/jam_manager.h"

#include "foundation/time/local_clock.h"

void CJamManager::SetNotifier(unsigned source, CJamManNotifier* notifier) {
  if (source == kSourceRoute || source == kSourceView) m_notifiers[source - 1] = notifier;
}

void CJamManager::KickNotifiers(const uint32_t* map) {
  if (!map) return;
  const double now = GetCurrentDoubleTime();
  for (CJamManNotifier* n : m_notifiers)
    if (n) n->JmnRefreshJams(*map, nullptr, 0, 0xFFFFFFFFu, now, now);
}
