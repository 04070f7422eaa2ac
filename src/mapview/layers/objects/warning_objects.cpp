// The content of the warning-objects layer: the category table, the objects
// and category entries of each fix, the sound decisions, the text forms and
// the lane-sign source. The panel is drawn in warning_panel.cpp.
#include "mapview/layers/objects/warning_objects.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "foundation/text/wide_printf.h"
#include "foundation/text/wide_runtime.h"
#include "foundation/time/local_clock.h"
#include "foundation/time/tick_clock.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "platform/command_interface.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"

namespace {

// Runs parallel to kSpeeds, index by index, so the two must keep the same length and order. The
// highest limit stays last because GetCodeBySpeed falls back to the last item.
const vxchar* const kSpeedAcronyms[] = {u"SPD005", u"SPD010", u"SPD015", u"SPD020", u"SPD025", u"SPD030",
                                        u"SPD035", u"SPD040", u"SPD045", u"SPD050", u"SPD060", u"SPD070",
                                        u"SPD080", u"SPD090", u"SPD100", u"SPD110", u"SPD120", u"SPD130"};
const double kSpeeds[] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100, 110, 120, 130};
const vxchar kSignsTopic[] = u"TrafficSign";
const uint32_t kSignKind = 70, kCompanionSignKind = 75;
const unsigned kLaneAttribute = 102;

uint32_t codeOfAcron(VxDictionary* dict, const vxchar* acron) {
  const int ind = dict ? dict->GetIndByObjAcron(acron) : -1;
  return ind < 0 ? VxDrawWarnObj::kNoCode : dict->GetCodeByInd(ind);
}

// The kind is the top 16 bits of an id; withKind replaces them and keeps the lower 48.
uint32_t kindOf(uint64_t id) { return static_cast<uint32_t>(id >> 48); }

uint64_t withKind(uint64_t id, uint32_t kind) {
  return (id & 0x0000FFFFFFFFFFFFull) | (static_cast<uint64_t>(kind & 0xFFFF) << 48);
}

// 137 becomes 130 and 57 becomes 50, while 49 stays 49.
int cutToTens(int metres) { return metres > 49 ? metres / 10 * 10 : metres; }

// The direction of one character pair of a lane token; 0 for none.
uint32_t laneDirection(vxchar a, vxchar b) {
  // Each pair has its own bit, so directions can be summed; bit 0 is left out because AddLaneSigns
  // starts its sum at 1.
  static const struct {
    vxchar a, b;
    uint32_t bits;
  } kPairs[] = {{u'L', u'U', 2},   {u'L', u'B', 4},   {u'L', u'L', 8},   {u'L', u'F', 16}, {u'R', u'U', 32},
                {u'R', u'B', 64}, {u'R', u'R', 128}, {u'R', u'F', 256}, {u'F', u'F', 512}};
  for (const auto& p : kPairs)
    if (p.a == a && p.b == b) return p.bits;
  return 0;
}

// The lane text of the attribute; empty unless it is a string.
VXString laneText(const VX_VARIANT& v) {
  if (v.type == VX_ATTR_TEXT && v.v.s) return VXString(v.v.s);
  // The first unit of a counted string is its length and the text starts after it.
  if (v.type == VX_ATTR_COUNTED && v.v.s) return VXString(vx_wstring(v.v.s + 1, v.v.s[0]));
  return VXString();
}

}  // namespace

VxDrawWarnObj::VxDrawWarnObj(VxResources* resources, VxPoiFrameEnum* poi) : m_resources(resources), m_poi(poi) {
  buildCategories();
}

// An acronym missing from the dictionary still gets a row, with kNoCode, so the speeds stay
// complete whatever the resources hold.
void VxDrawWarnObj::buildCategories() {
  VxDictionary* signs = nullptr;
  VxDictionary* radars = nullptr;
  if (m_resources) {
    m_resources->GetDictionary(kSignsTopic, &signs);
    m_resources->GetDictionary(u"Radars", &radars);
  }
  auto& limits = m_categories[VIEW_CAT_SPEED_LIMIT];
  for (size_t i = 0; i < sizeof(kSpeeds) / sizeof(kSpeeds[0]); ++i)
    limits.push_back(TCatItem{codeOfAcron(signs, kSpeedAcronyms[i]), kSpeeds[i]});
  m_categories[VIEW_CAT_OBGONZ].push_back(TCatItem{codeOfAcron(signs, u"OBGONZ"), 0.0});
  auto& cameras = m_categories[VIEW_CAT_RADAR];
  const int cat = radars ? radars->GetIndByCatAcron(u"RADAR_") : -1;
  if (cat >= 0)
    for (int o = radars->GetIndFirstObj(radars->GetIndChild(cat), false); o >= 0; o = radars->GetIndNextObj(o, false))
      cameras.push_back(TCatItem{radars->GetCodeByInd(o), 0.0});
}

// The pointer goes into m_categories and stays owned by this object.
const vx_vector<TCatItem>* VxDrawWarnObj::getCodesByCat(VIEW_CAT cat) const {
  auto it = m_categories.find(cat);
  return it == m_categories.end() ? nullptr : &it->second;
}

bool VxDrawWarnObj::GetViewcatByCode(uint32_t code, VIEW_CAT* cat, double* speed, int* index) const {
  // A placeholder for an acronym the dictionary lacks names no object.
  if (code == kNoCode) return false;
  // The first match wins, in ascending category order. The outputs are written only on a match, so
  // callers must test the result before using them.
  for (const auto& c : m_categories)
    for (size_t i = 0; i < c.second.size(); ++i)
      if (c.second[i].code == code) {
        if (cat) *cat = c.first;
        if (speed) *speed = c.second[i].speed;
        if (index) *index = static_cast<int>(i);
        return true;
      }
  return false;
}

uint32_t VxDrawWarnObj::GetCodeBySpeed(VIEW_CAT cat, double speed) const {
  const vx_vector<TCatItem>* items = getCodesByCat(cat);
  if (!items || items->empty()) return kNoCode;
  // Exact comparison works because the table holds whole numbers: 60 finds SPD060, while 65 finds
  // nothing and gets the last item, SPD130.
  for (const TCatItem& item : *items)
    if (item.speed == speed) return item.code;
  return items->back().code;
}

// acron needs room for seven units: six of text and the terminator. Codes above 0xFFFF are refused
// before the narrowing cast could turn them into another code.
bool VxDrawWarnObj::acronOfCode(uint32_t code, vxchar* acron) const {
  VxDictionary* signs = nullptr;
  if (!m_resources || !m_resources->GetDictionary(kSignsTopic, &signs) || code > 0xFFFF) return false;
  const int ind = signs->GetIndByObjCode(static_cast<unsigned short>(code));
  if (ind < 0) return false;
  const vxchar* text = signs->GetAcronByInd(ind);
  vxwcsncpy(acron, text ? text : u"", 6);
  acron[6] = 0;
  return true;
}

// The last fix's data moves to the previous containers, which sameLists, CheckChangeContent and
// IsSoundWarn compare against. A second call within one fix would replace that history with the
// partly filled current data.
void VxDrawWarnObj::ResetObjects() {
  m_previousList.swap(m_list);
  m_list.clear();
  m_previous.swap(m_current);
  m_current.clear();
  VX_POIWARNS_ResetWarnObjs();
}

// The category entries and sound ranges are left as they are.
void VxDrawWarnObj::Reset() {
  m_list.clear();
  m_previousList.clear();
}

void VxDrawWarnObj::SetRouEdgeSpeed(double kmh) {
  // Written as !(kmh < 1e6) so that NaN is refused as well; the bound also keeps the cast to int
  // in range.
  if (kmh < 0 || kmh == DBL_MAX || !(kmh < 1e6)) return;
  // Rounds to a whole number, then cuts to tens: 57.6 becomes 58 and then 50, while 59.5 becomes
  // 60.
  const int tens = static_cast<int>(kmh + 0.5) / 10 * 10;
  // Below the first whole-tens sign there is no sign to show: the table's
  // fallback (its last item) would put up the highest limit.
  if (tens == 0) return;
  VX_WARN_DRAW_OBJ sign;
  sign.source = VX_WARN_SRC_MAP_POI;
  sign.code = GetCodeBySpeed(VIEW_CAT_SPEED_LIMIT, tens);
  sign.id = withKind(0, kSignKind);
  // AddViewCodes drops a speed-limit sign whose zone is 0.
  sign.zone = 1;
  if (!acronOfCode(sign.code, sign.acron)) return;
  AddViewCodes(sign, true);
}

// The object goes into the list and the category entries. A radar with a speed also yields a
// companion speed-limit sign, which goes into the entries only.
void VxDrawWarnObj::AddWarnObject(const VX_WARNING_OBJ* w) {
  if (!w) return;
  VX_WARN_DRAW_OBJ o;
  o.source = w->source;
  o.code = w->code;
  o.id = w->id;
  // Clamped before the cast, since converting a double outside the target's range is undefined.
  // Negative values and NaN come out as 0.
  o.distance = static_cast<uint32_t>(std::max(0.0, std::min(w->distance, 4294967295.0)));
  o.secondDistance = static_cast<uint32_t>(std::max(0.0, std::min(w->secondDistance, 4294967295.0)));
  o.routeOffset = w->routeDistance;
  // Bit 2 of the state: 4 gives zone 1, 3 gives zone 0.
  o.zone = (w->state >> 2) & 1;
  vxwcsncpy(o.acron, w->acron, 6);
  o.acron[6] = 0;
  o.speed = w->speed;
  m_list.push_back(o);
  AddViewCodes(o, true);
  VIEW_CAT cat;
  if (!GetViewcatByCode(o.code, &cat, nullptr, nullptr) || cat != VIEW_CAT_RADAR || o.speed == 0) return;
  VX_WARN_DRAW_OBJ sign = o;
  sign.code = GetCodeBySpeed(VIEW_CAT_SPEED_LIMIT, o.speed);
  sign.id = withKind(o.id, kCompanionSignKind);
  // The zone is inverted, so only a radar in zone 0 gets its sign shown: the sign then has zone 1,
  // while one with zone 0 is dropped by AddViewCodes.
  sign.zone = o.zone == 0 ? 1 : 0;
  if (!acronOfCode(sign.code, sign.acron)) sign.acron[0] = 0;
  AddViewCodes(sign, true);
}

// Keeps one entry per category for the fix and decides which object holds it. It uses m_speed, so
// SetSpeed must come before any object is added.
void VxDrawWarnObj::AddViewCodes(const VX_WARN_DRAW_OBJ& object, bool detectorMode) {
  VIEW_CAT cat;
  double speed = 0;
  if (!GetViewcatByCode(object.code, &cat, &speed, nullptr)) return;
  // In detector mode a limit above the current speed is left out: at 48 km/h a 50 sign is dropped
  // and a 40 sign kept.
  if (cat == VIEW_CAT_SPEED_LIMIT && ((detectorMode && m_speed < speed) || !object.zone)) return;
  const bool sound = EnableSoundObject(cat, object, speed);
  VX_WARN_DRAW_OBJ stored = object;
  // The limit comes from the table, not from the object, because the comparison for the lowest
  // limit below reads it back from the entry.
  if (cat == VIEW_CAT_SPEED_LIMIT) stored.speed = static_cast<uint16_t>(speed);
  auto it = m_current.find(cat);
  if (it == m_current.end()) {
    m_current[cat] = VX_WARN_VIEW_OBJ{stored, static_cast<uint8_t>(sound), VXGetTickCount()};
    return;
  }
  VX_WARN_VIEW_OBJ& entry = it->second;
  // The flag is collected over all objects of the category, so it stays set even if the object
  // that raised it isn't the one kept.
  entry.sound |= static_cast<uint8_t>(sound);
  if (cat == VIEW_CAT_OBGONZ) {
    entry.obj = stored;
  } else if (cat == VIEW_CAT_RADAR) {
    // A radar in zone 0 replaces the entry; one in another zone only fills an empty one.
    if (object.zone == 0) entry.obj = stored;
  } else if (cat == VIEW_CAT_SPEED_LIMIT && speed < entry.obj.speed) {
    // The lowest limit wins: 40 after 60 takes the entry over and restarts its tick, 60 after 40
    // changes nothing.
    entry.obj = stored;
    entry.tick = VXGetTickCount();
  }
}

bool VxDrawWarnObj::EnableSoundObject(VIEW_CAT cat, const VX_WARN_DRAW_OBJ& object, double speed) const {
  CVxCommand* command = GetCommandProcessor();
  if (cat == VIEW_CAT_RADAR) return false;
  if (cat == VIEW_CAT_OBGONZ && !command->GetWarnRoadSigns(false)) return false;
  if (cat == VIEW_CAT_SPEED_LIMIT) {
    // A tolerance of 0 turns the speed sound off. With a limit of 60 and a tolerance of 10 the
    // sound starts at 70.
    const int tolerance = command->GetSpeedWarn();
    if (tolerance == 0 || m_speed < speed + tolerance) return false;
  }
  if (object.source == VX_WARN_SRC_DYN_POI) return false;
  // The kind in the id selects the dictionary, so the kinds given to the made-up signs through
  // withKind decide whether they can sound.
  const vxchar* topic = VxMapCatalog::GetTopicNameByMapProp(kindOf(object.id));
  VxDictionary* dict = nullptr;
  if (!topic || !m_resources || !m_resources->GetDictionary(topic, &dict) || object.code > 0xFFFF) return false;
  const int ind = dict->GetIndByObjCode(static_cast<unsigned short>(object.code));
  return ind >= 0 && (dict->GetStatusMarks(ind) & VX_MARK_DETECT2) != 0;
}

// Keeps the over-speed sound from repeating on each fix. For a limit of 60 and a tolerance of 10
// the range is 65 to 70: reaching 70 sounds once and disarms, and only a fix below 65 arms it
// again.
void VxDrawWarnObj::EnableSoundBySpeedDiap() {
  auto v = m_current.find(VIEW_CAT_SPEED_LIMIT);
  auto d = m_soundRanges.find(VIEW_CAT_SPEED_LIMIT);
  if (v == m_current.end()) {
    // Slowing down re-arms the range even on a fix without a speed-limit entry.
    if (d != m_soundRanges.end() && m_speed < d->second.low) d->second.armed = 1;
    return;
  }
  double limit = 0;
  GetViewcatByCode(v->second.obj.code, nullptr, &limit, nullptr);
  const double high = limit + GetCommandProcessor()->GetSpeedWarn(), low = high - 5;
  uint8_t& sound = v->second.sound;
  if (d == m_soundRanges.end() || d->second.limit != limit) {
    // A new limit keeps the sound flag it came with. The range starts armed only if the entry is
    // silent and the speed is below high, so a first fix at 72 sounds and the next one doesn't.
    m_soundRanges[VIEW_CAT_SPEED_LIMIT] = VX_SOUND_DIAP{low, high, limit, uint8_t(sound == 0 && m_speed < high)};
    return;
  }
  VX_SOUND_DIAP& range = d->second;
  if (sound == 0) {
    if (m_speed < range.low) range.armed = 1;
  } else if (m_speed >= range.high) {
    sound = range.armed;
    range.armed = 0;
  } else {
    sound = 0;
  }
}

namespace {
// Orders by source, id and code, so the comparison in sameLists doesn't depend on the order in
// which objects were added.
bool lessWarnObj(const VX_WARN_DRAW_OBJ& a, const VX_WARN_DRAW_OBJ& b) {
  if (a.source != b.source) return a.source < b.source;
  if (a.id != b.id) return a.id < b.id;
  return a.code < b.code;
}
}  // namespace

// The distance is compared too, so an object that merely comes closer counts as a change. Both
// lists must be sorted already.
bool VxDrawWarnObj::sameLists() const {
  if (m_list.size() != m_previousList.size()) return false;
  for (size_t i = 0; i < m_list.size(); ++i) {
    const VX_WARN_DRAW_OBJ &a = m_list[i], &b = m_previousList[i];
    if (a.source != b.source || a.id != b.id || a.code != b.code || a.distance != b.distance) return false;
  }
  return true;
}

void VxDrawWarnObj::CheckChangeContent() {
  std::stable_sort(m_list.begin(), m_list.end(), lessWarnObj);
  // Runs before the held sign is put back below, so that sign doesn't take part in the sound
  // range.
  EnableSoundBySpeedDiap();
  auto before = m_previous.find(VIEW_CAT_SPEED_LIMIT);
  if (before != m_previous.end() && m_current.find(VIEW_CAT_SPEED_LIMIT) == m_current.end()) {
    // AddViewCodes drops a limit once the speed falls below it, so a 60 sign would vanish at 59;
    // here it is held down to 55. The held entry becomes the previous one at the next fix, so it
    // can be held again.
    const double limit = before->second.obj.speed;
    // The held sign is shown, not announced: with its sound flag it would
    // warn of over-speed on every fix while the driver keeps to the limit.
    if (m_speed >= limit - 5 && m_speed <= limit) {
      VX_WARN_VIEW_OBJ held = before->second;
      held.sound = 0;
      m_current[VIEW_CAT_SPEED_LIMIT] = held;
    }
  }
  // Comes after the hold, so the held sign is passed on as well.
  VX_POIWARNS_FillWarnObjs(m_current);
  m_changed = !sameLists();
}

// The mask is tested against category values as bits. A speed limit sounds whenever its flag is
// set, since the range has already removed repeats.
bool VxDrawWarnObj::IsSoundWarn(unsigned mask) const {
  for (const auto& e : m_current) {
    if (!e.second.sound || !(e.first & mask)) continue;
    if (e.first == VIEW_CAT_SPEED_LIMIT) return true;
    if (e.first == VIEW_CAT_OBGONZ) {
      auto before = m_previous.find(VIEW_CAT_OBGONZ);
      // An OBGONZ entry sounds only when it is new: none before, a silent one before, or another
      // id.
      if (before == m_previous.end() || !before->second.sound || before->second.obj.id != e.second.obj.id)
        return true;
    }
  }
  return false;
}

const vxchar* VxDrawWarnObj::FormatDistance(int d, int threshold, vxchar* buffer) {
  // The magnitude in 64 bits, so the most negative int has one too.
  const int64_t a = d < 0 ? -int64_t(d) : int64_t(d);
  // With a threshold of 1000, 437 gives "430", -437 gives "(430)" and 1250 gives "1.2".
  if (a < threshold) {
    vxswprintf(buffer, d >= 0 ? u"%d" : u"(%d)", cutToTens(static_cast<int>(a)));
  } else {
    const int km = static_cast<int>(a / 1000), tenth = static_cast<int>(a % 1000 / 100);
    vxswprintf(buffer, d >= 0 ? u"%d.%d" : u"(%d.%d)", km, tenth);
  }
  return buffer;
}

VXString VxDrawWarnObj::DpoiTimeToString(int minutes) {
  // The minute of the day, whatever the zone moves it to: the clock reads
  // 01:20, not 25:20, for 23:20 UTC two hours east.
  int t = (minutes + GetTimeZone()) % 1440;
  // The remainder keeps the sign of a negative sum: minute 30 in a zone of -60 gives -30, then
  // 1410, which reads 23:30.
  if (t < 0) t += 1440;
  vxchar text[16];
  vxswprintf(text, u"%02d:%02d", t / 60, t % 60);
  return VXString(text);
}

// The sum starts at 1, so "LF,FF,RR" appends 17, 513 and 129, and "LFFF" gives one sign of 529. A
// token without a known pair stays at 1 and is left out.
void VxDrawWarnObj::AddLaneSigns(const vxchar* text, TrLaneSignPack& pack) {
  if (!text) return;
  for (const vxchar* token = text;; ++token) {
    const size_t length = vxwcscspn(token, u",");
    uint32_t bits = 1;
    for (size_t i = 0; i + 2 <= length; i += 2) bits += laneDirection(token[i], token[i + 1]);
    if (bits != 1) pack.signs.push_back(TrLaneSign{bits, 0});
    // token now stands on the comma or the terminator. The loop's increment steps over a comma,
    // and the break keeps it from passing the end.
    token += length;
    if (!*token) break;
  }
}

bool VxDrawWarnObj::StartSignEnum() {
  m_laneIndex = 0;
  return true;
}

bool VxDrawWarnObj::StopSignEnum() {
  // A negative index means no enumeration is running, and GetNextSign then returns false.
  m_laneIndex = -1;
  return true;
}

bool VxDrawWarnObj::GetNextSign(TrLaneSignPack& pack) {
  if (m_laneIndex < 0) return false;
  const int64_t reach = TrafficLaneProc::TRLANE_MAX_DIST_FROM_ROUTE_INMETERS;
  while (static_cast<size_t>(m_laneIndex) < m_list.size()) {
    // The index moves on before any test, so a rejected object isn't looked at again by this or a
    // later call.
    const VX_WARN_DRAW_OBJ& o = m_list[m_laneIndex++];
    if (vxwcscmp(o.acron, u"TRLMAN") != 0 || std::llabs(int64_t(o.routeOffset)) > reach) continue;
    pack.type = TrLaneSignPack::TypePOI;
    pack.distance = o.distance;
    // Cleared for each candidate, so signs already in the pack don't mix with this object's. After
    // a false result the other fields may still hold a rejected candidate's values.
    pack.signs.clear();
    CPoiFrameObject poi(m_poi);
    if (!m_poi || !poi.InitByObjInd(o.id)) continue;
    tagPOINT geo{0, 0};
    poi.GetCoords(&geo);
    // 2^31 units are pi radians, so a coordinate of 1073741824 gives pi/2.
    const double radiansPerUnit = M_PI / 2147483648.0;
    pack.latitude = geo.y * radiansPerUnit;
    pack.longitude = geo.x * radiansPerUnit;
    uint16_t count = 0;
    VX_ATTRIBUTE* attrs = nullptr;
    if (!poi.GetAttributes(nullptr, &count, &attrs) || !attrs) continue;
    for (uint16_t i = 0; i < count; ++i)
      if (attrs[i].code == kLaneAttribute) AddLaneSigns(laneText(attrs[i].value).c_str(), pack);
    // The signs of all lane attributes of one object share one pack; an object that yields none is
    // passed over and the search goes on.
    if (!pack.signs.empty()) return true;
  }
  return false;
}
