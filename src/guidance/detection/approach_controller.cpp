/*
 * Decides whether a warning is due from two maps of tick times; a yes stamps both, so asking is
 * also what records the announcement.
 */
#include "guidance/detection/approach_controller.h"

#include "foundation/time/tick_clock.h"
#include "guidance/detection/detector.h"

bool CApproachController::NeedToSay(const vxchar* wave, const VX_DETECTED_OBJ& object, uint32_t repeatMs) {
  const uint32_t now = VXGetTickCount();
  const VXString name(wave ? wave : u"");
  auto played = m_waves.find(name);
  if (played != m_waves.end() && uint32_t(now - played->second) < repeatMs) return false;
  // Expired objects go first, so that mere presence in the map then means a recent announcement.
  for (auto i = m_objects.begin(); i != m_objects.end();) {
    if (uint32_t(now - i->second) > kObjectMemoryMs)
      i = m_objects.erase(i);
    else
      ++i;
  }
  if (m_objects.count(object.cookie)) return false;
  m_waves[name] = now;
  m_objects[object.cookie] = now;
  return true;
}

void CApproachController::Clear() {
  m_objects.clear();
  m_waves.clear();
}
