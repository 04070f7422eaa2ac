// CMainCommand's route presentations: the schemes of the resources'
// catalogue under "route_presentations", each a "route_pres" holding a day
// and a night "rc_pres", and the colours the route layers ask for. An
// element's value is the value of its first item (its first attribute,
// `<route_pres name="Classic">`, `<rc_pres mode="day" innerColor="FFFF00">`);
// the colours are the items after it.
#include "controller/settings/route_presentations.h"

#include "controller/main_command.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "foundation/xml/xml_document.h"
#include "mapview/workspace/work_space.h"
#include "resources/resource_catalog.h"

namespace {

// The keys by their position in cRoutePresColors.
const vxchar* const kColourKeys[cRoutePresColors::kCount] = {
    u"subInnerColor", u"subEdgeColor",  u"innerColor",     u"edgeColor",          u"arrowColor",
    u"arrowBorderColor", u"textColor", u"routeLinkColor", u"routeDirArrowColor"};

bool Named(const cXml& xml, int tag, const vxchar* name) {
  const vxchar* t = xml.getTagName(tag);
  return t && VXString(t) == name && xml.getItemValue(tag);
}

// One "rc_pres" into the scheme's day colours ("day") or night colours.
bool LoadHalf(const cXml& xml, int tag, cRoutePresSettings& scheme) {
  if (tag < 0 || !Named(xml, tag, u"rc_pres")) return false;
  const bool day = VXString(xml.getItemValue(tag)) == u"day";
  LoadRoutePresColors(xml, tag, day ? scheme.day : scheme.night);
  return true;
}

}  // namespace

void LoadRoutePresColors(const cXml& xml, int item, cRoutePresColors& colours) {
  for (int i = xml.getNextItemInd(item); i >= 0; i = xml.getNextItemInd(i)) {
    const vxchar* name = xml.getItemName(i);
    const vxchar* value = xml.getItemValue(i);
    if (!name || !value) continue;
    for (unsigned k = 0; k < cRoutePresColors::kCount; ++k) {
      if (!(VXString(name) == kColourKeys[k])) continue;
      const uint32_t v = uint32_t(cStrProc::HexTokenToLongU(value, nullptr));
      *colours.Slot(k) = ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
    }
  }
}

// Each scheme starts from the colours of the one before it: a scheme gives
// only the colours it changes. A scheme without its second "rc_pres" ends
// the reading, and is not kept.
void CMainCommand::InitRoutePresses() {
  m_routePresses.clear();
  VxResources* resources = m_workSpace ? m_workSpace->GetResources() : nullptr;
  const cXml* xml = resources ? resources->GetXml() : nullptr;
  if (!xml) return;
  const int node = xml->findIndFirst(u"Ressources Catalog", u"route_presentations", nullptr, nullptr);
  if (node < 0) return;
  // Read aside and taken whole: out of memory half way keeps none.
  VxFailOnNoMemory("read the route presentations", [&] {
    vx_vector<cRoutePresSettings> schemes;
    cRoutePresSettings working;
    for (int tag = xml->getChildTagInd(node); tag >= 0; tag = xml->getNextTagInd(tag)) {
      if (!Named(*xml, tag, u"route_pres")) break;
      working.name = xml->getItemValue(tag);
      const int first = xml->getChildTagInd(tag);
      if (!LoadHalf(*xml, first, working) || !LoadHalf(*xml, xml->getNextTagInd(first), working)) break;
      schemes.push_back(working);
    }
    m_routePresses.swap(schemes);
    return 1;
  });
}

cRoutePresColors* CMainCommand::GetRoutePresColors() {
  if (m_routePresses.empty()) m_routePresses.push_back(cRoutePresSettings());
  if (GetRouteColorScheme() < 0 || GetRouteColorScheme() >= int(m_routePresses.size())) SetRouteColorScheme(0);
  cRoutePresSettings& scheme = m_routePresses[size_t(GetRouteColorScheme())];
  return GetNight() ? &scheme.night : &scheme.day;
}

vx_vector<VXString> CMainCommand::GetRoutePresentationNames() {
  vx_vector<VXString> names;
  for (const cRoutePresSettings& scheme : m_routePresses) names.push_back(scheme.name);
  return names;
}
