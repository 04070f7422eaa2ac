// The navigation panel's angle-to-picture names and its route-point switch.
#include "panels/map/nav_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/time/local_clock.h"
#include "gui/language/lang_manager.h"

namespace {

VXString Named(const vxchar* format, int n, int step) {
  VXString name;
  name.Format(format, n, step);
  return name;
}

int Limited(int step, int limit) { return step > limit ? limit : step < -limit ? -limit : step; }

// Shifts by one full turn at most, so v has to lie within three halves of zero. With half = 180,
// 190 becomes -170, but 600 becomes 240 and is still outside. Both ends, -180 and 180, stay as
// they are.
double IntoRange(double v, double half) {
  if (v < -half) return v + 2 * half;
  if (v > half) return v - 2 * half;
  return v;
}

}  // namespace

// Counts steps of 22.5 degrees, rounded to the nearest with halves going away from zero: 34 gives
// 2. An angle that rounds to 0 without being 0 is moved to 1 or -1, so 5 gives 1 and a result of 0
// means exactly straight on.
int GetDirIVal(short angle) {
  const double scaled = angle / 22.5;
  const int step = int(angle > 0 ? scaled + 0.5 : scaled - 0.5);
  if (step == 0 && angle != 0) return angle > 0 ? 1 : -1;
  return step;
}

// Two values in range can still differ by up to twice half, so the difference is wrapped once
// more: 170 and -170 with half = 180 differ by 340, which becomes -20.
double diffAngle(double a, double b, double half) {
  return IntoRange(IntoRange(a, half) - IntoRange(b, half), half);
}

// Positive angles take the l pictures and negative ones the r pictures. Steps -1 to 1 use the c
// set with side 0; otherwise side is 1 for r and 2 for l. An angle of 90 is step 4, so side is 2
// and the name navPanel_man1_l_4; -180 is step -8, limited to -6. The side is handed on to
// GetNameByLineDir.
VXString GetNameByDir(short angle, int& side, bool first) {
  const int step = Limited(GetDirIVal(angle), 6);
  const int n = first ? 1 : 2;
  if (std::abs(step) < 2) {
    side = 0;
    return Named(u"navPanel_man%d_c_%d", n, step);
  }
  side = step < 0 ? 1 : 2;
  return Named(step < 0 ? u"navPanel_man%d_r_%d" : u"navPanel_man%d_l_%d", n, step);
}

// The side is that of the arrow, not of this road, so that the mask belongs to the same picture
// set. Steps go to 7 here, one further than for arrows, and a side outside 0 to 2 gives an empty
// name.
VXString GetNameByLineDir(short angle, int side, bool first) {
  static const vxchar* const kFormats[] = {u"navPanel_man%d_c_line_%d_mask", u"navPanel_man%d_r_line_%d_mask",
                                           u"navPanel_man%d_l_line_%d_mask"};
  if (side < 0 || side > 2) return VXString();
  return Named(kFormats[side], first ? 1 : 2, Limited(GetDirIVal(angle), 7));
}

// Splits the circle into 13 pictures, 27.69 degrees apart: 180 gives 7 and 360 gives 13, which is
// why 360 itself is not reduced to 0. Angles from 0 to 13 round to picture 0 and take number 7
// instead, the same as 180. The angle must not be negative.
VXString GetNameByLineDirCircle(short angle) {
  const int degrees = angle > 360 ? angle % 360 : angle;
  int n = int(degrees / 27.69 + 0.5);
  if (n > 13) n = 13;
  if (n == 0) n = 7;
  VXString name;
  name.Format(u"navPanel_man1_k_%.2d", n);
  return name;
}

void VXNavPanel::OnSbrButton() {
  VXPanelState* state = GetState();
  if (state == nullptr) return;
  if (state->mode == 0) state->mode = 1;
  else if (state->mode == 1) state->mode = 0;
}


namespace {

// Runs parallel to kLaneMasks: the same index in both tables is one arrow, so an entry added or
// moved here has to follow there, and the 9 in GetLaneBySignVal with it. The order is also that of
// the images in a lane's stack.
const uint32_t kLaneBits[] = {TrLaneSign::SignL_uturn,  TrLaneSign::SignL_back,    TrLaneSign::SignL_left,
                              TrLaneSign::SignL_forward, TrLaneSign::SignR_uturn,  TrLaneSign::SignR_back,
                              TrLaneSign::SignR_right,   TrLaneSign::SignR_forward, TrLaneSign::SignForward};
const vxchar* const kLaneMasks[] = {u"navPanel_trlane_l_4_mask", u"navPanel_trlane_l_3_mask",
                                    u"navPanel_trlane_l_2_mask", u"navPanel_trlane_l_1_mask",
                                    u"navPanel_trlane_r_4_mask", u"navPanel_trlane_r_3_mask",
                                    u"navPanel_trlane_r_2_mask", u"navPanel_trlane_r_1_mask",
                                    u"navPanel_trlane_c_mask"};

// A hidden clock publishes two empty strings, which replace the time and date left from an earlier
// draw.
void PublishClock(CLangManager* lang, bool shown) {
  VXString time, date;
  if (shown) {
    int year, month, day, hour, minute, second;
    GetCurrentDeviceTime(getLocalTime(), &year, &month, &day, &hour, &minute, &second);
    time.Format(u"%02d:%02d", hour, minute);
    date.Format(u"%02d.%02d.%02d", day, month, year % 100);
  }
  lang->AddString(u"navPanel_txt_time", time.c_str());
  lang->AddString(u"navPanel_txt_date", date.c_str());
}

TrLaneSignPack EmptyPack() {
  TrLaneSignPack pack;
  pack.latitude = pack.longitude = 1000.0;
  return pack;
}

}  // namespace

TrLaneSignPack VXNavPanel::s_lastPack = EmptyPack();

void VXNavPanel::ClearState() {
  m_first.clear();
  m_second.clear();
  // Raising the flags along with emptying the values makes the next Init4Draw pass the empty state
  // to the cells; without them the old pictures would stay.
  m_firstChanged = m_secondChanged = true;
  for (VXString* image : {&m_jams, &m_gps, &m_routeType, &m_routeAvto, &m_northUp, &m_battery, &m_gsm}) image->clear();
  m_jamsChanged = m_gpsChanged = m_routeTypeChanged = m_routeAvtoChanged = m_northUpChanged = m_batteryChanged =
      m_gsmChanged = true;
  m_dist2.clear();
  m_dist2Unit.clear();
  m_info.clear();
  m_showDateTime = false;
  m_flipFirst = false;
  m_curStreet.clear();
  m_nextStreet.clear();
  m_dist1.clear();
  m_dist1Unit.clear();
  SetInited(false);
  m_lanes.clear();
  m_lanesChanged = true;
  s_lastPack = EmptyPack();
}

void VXNavPanel::ShowImage(const vxchar* cell, const VXString& image, bool& changed) {
  if (!changed) return;
  ChangeBMP((m_prefix + cell).c_str(), (m_prefix + image).c_str(), nullptr, false);
  changed = false;
}

// Pictures are passed on only while their changed flag is set, whereas the texts are published on
// each draw. The base class comes last, after the panel's own names and strings are in place.
bool VXNavPanel::Init4Draw() {
  if (m_firstChanged) {
    ChangeBMP((m_prefix + u"navPanel_m1").c_str(), (m_prefix + u"navPanel_m1_bg").c_str(), &m_first, m_flipFirst);
    m_firstChanged = false;
  }
  if (m_secondChanged) {
    ChangeBMP((m_prefix + u"navPanel_m2").c_str(), (m_prefix + u"navPanel_m2_bg").c_str(), &m_second, false);
    m_secondChanged = false;
  }
  ShowImage(u"navPanel_routeavto", m_routeAvto, m_routeAvtoChanged);
  ShowImage(u"navPanel_northup", m_northUp, m_northUpChanged);
  ProcessMainDispParams(m_routeType, m_routeTypeChanged, m_gps, m_gpsChanged, m_jams, m_jamsChanged, m_battery,
                        m_batteryChanged, m_gsm, m_gsmChanged, m_prefix.c_str(), m_prefix.c_str());
  ProcessMainRouteParams(m_prefix.c_str(), m_prefix.c_str());
  CLangManager* lang = GetLangManager();
  // Leaving here does not touch m_lanesChanged, so the lanes are still rebuilt by a later draw.
  if (lang == nullptr) return false;
  lang->AddString(u"navPanel_txt_nextstreet", m_nextStreet.c_str());
  lang->AddString(u"navPanel_txt_curstreet", m_curStreet.c_str());
  lang->AddString(u"navPanel_txt_dist2m1", m_dist1.c_str());
  lang->AddString(u"navPanel_txt_dist2m1_dim", m_dist1Unit.c_str());
  lang->AddString(u"navPanel_txt_dist2m2", m_dist2.c_str());
  lang->AddString(u"navPanel_txt_dist2m2_dim", m_dist2Unit.c_str());
  PublishClock(lang, m_showDateTime);
  lang->AddString(u"navPanel_txt_info", m_info.c_str());
  if (m_lanesChanged) ProcessLanes();
  return VXPanel::Init4Draw();
}

void VXNavPanel::GetLaneBySignVal(unsigned long bit, bool preferred, VXString& name) const {
  name.clear();
  for (size_t k = 0; k < 9; ++k)
    if (kLaneBits[k] == bit)
      name = m_prefix + (preferred ? u"navPanel_trlane_pref|" : u"navPanel_trlane_dir|") + m_prefix + kLaneMasks[k];
}

bool VXNavPanel::GetLaneBySign(TrLaneSign* sign, unsigned long bit, bool preferred, VXString& name) const {
  if (sign == nullptr) return false;
  // A bit set in second counts as preferred whether or not bits has it, and is kept out of the
  // plain pass, so no arrow appears twice. With bits 0110 and second 0100, the plain pass takes
  // 0010 and the preferred pass 0100.
  const bool belongs = preferred ? (sign->second & bit) != 0 : (sign->bits & bit) != 0 && (sign->second & bit) == 0;
  if (!belongs) return false;
  GetLaneBySignVal(bit, preferred, name);
  return !name.empty();
}

bool VXNavPanel::ProcSigns(TrLaneSign* sign, bool preferred, vx_vector<VXString>& images) const {
  if (sign == nullptr) return false;
  VXString name;
  for (uint32_t bit : kLaneBits)
    if (GetLaneBySign(sign, bit, preferred, name)) images.push_back(name);
  // Tells whether the list holds anything at all, including images from an earlier pass over the
  // same list.
  return !images.empty();
}

void VXNavPanel::SetTrLaneParams(TrLaneSignPack* pack) {
  if (pack == nullptr) {
    if (!m_lanes.empty()) m_lanesChanged = true;
    m_lanes.clear();
    // Forgetting the last pack makes the same lanes count as changed when they come back after a
    // gap.
    s_lastPack = EmptyPack();
    return;
  }
  // The flag is only raised here and stays up until ProcessLanes has drawn, so several packs
  // between two draws lose no change.
  if (pack->type != s_lastPack.type || pack->signs.size() != s_lastPack.signs.size()) m_lanesChanged = true;
  m_lanes.clear();
  for (size_t i = 0; i < pack->signs.size(); ++i) {
    TrLaneSign& sign = pack->signs[i];
    if (!m_lanesChanged && i < s_lastPack.signs.size() &&
        (sign.bits != s_lastPack.signs[i].bits || sign.second != s_lastPack.signs[i].second))
      m_lanesChanged = true;
    vx_vector<VXString> stack;
    // Plain arrows go in before the preferred ones. A lane that yields no image is dropped, so
    // m_lanes can be shorter than the pack's list.
    ProcSigns(&sign, false, stack);
    ProcSigns(&sign, true, stack);
    if (!stack.empty()) m_lanes.push_back(stack);
  }
  s_lastPack = *pack;
}

// Centres up to nine lanes in one of two rows of cells; further lanes are left out. Odd counts use
// row 1 around cell 5: three lanes have offset 3 and fill cells 4 to 6. Even counts use row 2,
// centred between cells 4 and 5: four lanes have offset 2 and fill cells 3 to 6. All 18 cells are
// emptied first, since a new count can move the group to the other row.
void VXNavPanel::ProcessLanes() {
  const int n = m_lanes.size() > 9 ? 9 : int(m_lanes.size());
  const int offset = (9 - n) / 2;
  VXString cell;
  vx_vector<VXString> none;
  for (int i = 1; i <= 9; ++i)
    for (int row = 1; row <= 2; ++row) {
      cell.Format(u"%snavPanel_trlane_%d_%d", m_prefix.c_str(), row, i);
      ChangeBMP(cell.c_str(), u"", &none, false);
    }
  const int row = n % 2 == 1 ? 1 : 2;
  const VXString background = m_prefix + u"navPanel_trlane_bg";
  for (int k = 0; k < n; ++k) {
    cell.Format(u"%snavPanel_trlane_%d_%d", m_prefix.c_str(), row, offset + 1 + k);
    ChangeBMP(cell.c_str(), background.c_str(), &m_lanes[k], false);
  }
  m_lanesChanged = false;
}

namespace {

// Stores list when it differs from stored (count or any name, exactly).
void CompareAndStore(vx_vector<VXString>& list, vx_vector<VXString>& stored, bool& changed) {
  // The sizes have to be compared first, because std::equal reads as many names from stored as
  // list holds. A flag still raised from before also leads to the swap, after which list holds the
  // old names.
  if (list.size() != stored.size() || !std::equal(list.begin(), list.end(), stored.begin())) changed = true;
  if (changed) stored.swap(list);
}

// One value packs both counts, enterable roads in the low four bits and closed ones above: 0x23 is
// three enterable and two closed. The mask keeps the enterable count at 15 or less, within the 16
// entries TurnImages copies.
int Enterable(const jCross& c) { return c.listCounts & 0x0F; }
int Closed(const jCross& c) { return c.listCounts >> 4; }

// Two close exits whose roads run in nearly opposite directions count once.
bool SameExit(const jCross& before, const jCross& at) {
  // Each crossing must have a single enterable road, the first at a larger angle than the way
  // taken and the second at a smaller one. With both turn angles 0, roads at 85 and -85 differ by
  // 170 and count as one exit.
  return before.edgeLength <= 49 && Enterable(before) == 1 && Enterable(at) == 1 &&
         before.enterable[0] > before.turnAngle && at.enterable[0] < at.turnAngle &&
         std::fabs(diffAngle(before.enterable[0], at.enterable[0], 180)) > 160;
}

// The angle between the way into the ring and the way out of it; a vector
// of length 0 (two equal points) counts as straight across.
struct Way {
  double x, y;
};
// Differences of map coordinates taken in 64 bits: far-apart points never
// overflow.
Way Between(const tagPOINT& to, const tagPOINT& from) {
  return Way{double(int64_t(to.x) - from.x), double(int64_t(to.y) - from.y)};
}

// Takes the angle from the dot product, 0 to 180 degrees. The cosine is clamped because rounding
// can carry it just past 1, where acos has no result. Vectors (10, 0) and (0, 10) give 90.
int RingAngle(const Way& p, const Way& q) {
  const float pp = float(p.x) * float(p.x) + float(p.y) * float(p.y);
  const float qq = float(q.x) * float(q.x) + float(q.y) * float(q.y);
  const double length = std::sqrt(double(pp)) * std::sqrt(double(qq));
  if (!(length > 0)) return 180;
  float c = float((p.x * q.x + p.y * q.y) / length);
  c = c < -1.f ? -1.f : c > 1.f ? 1.f : c;
  return int(std::acos(c) * 180 / 3.14);
}

}  // namespace

int VXNavPanel::SetRouteParams(const vxchar* curText, const vxchar* nextText, int distToTurn, int distToFinish,
                               double speed, int timeToFinish, int crossType, const jCross* cross, bool showSpeed,
                               int distToPoint, int timeToPoint, bool leftTraffic, const CStateOnRoute* state) {
  m_curStreet = curText ? curText : u"";
  m_nextStreet = nextText ? nextText : u"";
  SetMainRouteParams(distToFinish, speed, timeToFinish, showSpeed, distToPoint, timeToPoint);
  GenerateDistStrings(distToTurn, m_dist1, m_dist1Unit);
  m_flipFirst = false;
  // RoundaboutImages only adds to this count, so it has to start from zero on each update.
  m_exitCount = 0;
  vx_vector<VXString> images;
  int side = 0;
  switch (crossType) {
    case -3: images.push_back(m_prefix + u"navPanel_man1_NoGPS"); break;
    case -2:
    case -1: images.push_back(m_prefix + u"navPanel_man1_NoRoute"); break;
    case 1: images.push_back(m_prefix + u"navPanel_man1_finish"); break;
    case 10: images.push_back(m_prefix + u"navPanel_man1_point"); break;
    case 0:
    case 11: images.push_back(m_prefix + GetNameByDir(0, side, true)); break;
    case 7:
      images.push_back(m_prefix + (cross && cross->turnAngle > 0 ? u"navPanel_man1_uturn2" : u"navPanel_man1_uturn"));
      break;
    case 3: case 4: case 5: case 6: case 9:
      if (cross) TurnImages(crossType, *cross, images);
      break;
    case 8:
      if (cross) RoundaboutImages(*cross, leftTraffic, state, images);
      break;
    default: break;
  }
  // The list is built afresh on each call, but the cell is redrawn only if a name differs. A cross
  // type without a case, or a turn without its cross, leaves the list empty and so clears the
  // picture.
  CompareAndStore(images, m_first, m_firstChanged);
  return 0;
}

void VXNavPanel::Set2ndTurnParams(int distToTurn2, int crossType2, const jCross* cross2, bool leftTraffic) {
  vx_vector<VXString> images;
  int side = 0;
  switch (crossType2) {
    case 1: images.push_back(m_prefix + u"navPanel_man2_finish"); break;
    case 7:
      images.push_back(m_prefix + (cross2 && cross2->turnAngle > 0 ? u"navPanel_man2_uturn2" : u"navPanel_man2_uturn"));
      break;
    case 8: images.push_back(m_prefix + (leftTraffic ? u"navPanel_man2_k_left" : u"navPanel_man2_k")); break;
    case 10: images.push_back(m_prefix + u"navPanel_man2_point"); break;
    case 11: images.push_back(m_prefix + GetNameByDir(0, side, false)); break;
    default:
      if (cross2) images.push_back(m_prefix + GetNameByDir(cross2->turnAngle, side, false));
      break;
  }
  // The distance is made after the pictures because it depends on them: with no second turn to
  // show, -1 goes in place of the distance.
  GenerateDistStrings(images.empty() ? -1 : distToTurn2, m_dist2, m_dist2Unit);
  CompareAndStore(images, m_second, m_secondChanged);
}

void VXNavPanel::SetDispParams(bool showDateTime, int routeType, double hdop, int jamIndicator, bool notNorthUp,
                               int powerState, int phoneLineState) {
  m_showDateTime = showDateTime;
  // The unsigned cast tests both bounds at once: -1 turns into a huge number and fails, so just 0,
  // 1 and 2 pass.
  const VXString avto = unsigned(routeType) <= 2 ? VXString(u"navPanel_routeavto_1") : VXString();
  if (m_routeAvto.CompareNoCase(avto.c_str()) != 0) {
    m_routeAvto = avto;
    m_routeAvtoChanged = true;
  }
  // Negative values carry a state instead of an accuracy: -0.5 gives 1 (no fix), -2 gives 2
  // (none), and -3 also gives 2 but is then caught by the test for off.
  const int state = hdop < -1 ? 2 : hdop < 0 ? 1 : 0;
  if (hdop < -2) m_info = u"@txt_GPS_off";
  else m_info = state == 2 ? u"@txt_GPS_none" : state == 1 ? u"@txt_GPS_nofix" : u"";
  const VXString north = notNorthUp ? u"navPanel_northup_1" : u"navPanel_northup_0";
  if (m_northUp.CompareNoCase(north.c_str()) != 0) {
    m_northUp = north;
    m_northUpChanged = true;
  }
  SetMainDispParams(routeType, hdop, jamIndicator, powerState, phoneLineState, m_routeType, m_routeTypeChanged, m_gps,
                    m_gpsChanged, m_jams, m_jamsChanged, m_battery, m_batteryChanged, m_gsm, m_gsmChanged);
}

void VXNavPanel::Reset() {
  VXPanel::Reset();
  // The arguments stand for no data: cross type -1 selects the NoRoute picture, and the -2.0 below
  // selects the @txt_GPS_none text.
  SetRouteParams(u"", u"", -1, -1, -1.0, 0, -1, nullptr, false, -1, 0, false, nullptr);
  SetDispParams(false, -1, -2.0, 0, true, -1, -1);
}

void VXNavPanel::TurnImages(int crossType, const jCross& cross, vx_vector<VXString>& images) const {
  int angle = cross.turnAngle;
  int16_t roads[16];
  std::copy(cross.enterable, cross.enterable + 16, roads);
  const int enterable = Enterable(cross);
  // Separates the arrow from a road that falls on the same step. Type 5 leaves that road on the
  // positive side of the arrow, type 6 on the negative side. For type 5, a turn of 40 and a road
  // at 45 are both step 2, so the arrow goes to 0; with -40 and -45 the road goes to 0 and the
  // arrow stays.
  if (crossType == 5 || crossType == 6) {
    const bool left = crossType == 5;
    const int step = GetDirIVal(short(angle));
    for (int i = 0; i < enterable; ++i) {
      if (GetDirIVal(roads[i]) != step) continue;
      if (step == 0) roads[i] = left ? 1 : -1;
      else if ((step > 0) != left) roads[i] = 0;
      else angle = 0;
    }
  }
  // The type decides the side even where the angle disagrees: type 3 with 30 becomes -30 and gets
  // an r picture, type 4 with -30 becomes 30 and gets an l picture.
  if ((crossType == 3 && angle > 0) || (crossType == 4 && angle < 0)) angle = -angle;
  int side = 0;
  // Has to run before the loops, since it sets the side their masks need; the arrow itself joins
  // the list last, after the lines.
  const VXString arrow = m_prefix + GetNameByDir(short(angle), side, true);
  VXString line;
  for (int i = 0; i < enterable; ++i) {
    line.Format((m_prefix + u"navPanel_man1_line|%s").c_str(), (m_prefix + GetNameByLineDir(roads[i], side, true)).c_str());
    images.push_back(line);
  }
  for (int i = 0; i < Closed(cross); ++i) {
    line.Format((m_prefix + u"navPanel_man1_linedis|%s").c_str(),
                (m_prefix + GetNameByLineDir(cross.closed[i], side, true)).c_str());
    images.push_back(line);
  }
  images.push_back(arrow);
}

// The ring's records are walked through the state, which answers null past
// the list: a route that ends on the ring never reads past its records.
void VXNavPanel::RoundaboutImages(const jCross& cross, bool leftTraffic, const CStateOnRoute* state,
                                  vx_vector<VXString>& images) {
  const jCross* last = &cross;
  const unsigned index = state ? state->CurCrossTurn() : VX_NO_CROSS;
  // The walk needs cross to be the state's own current record, otherwise the following indices
  // would belong to another crossing. Without a walk the exit count stays 0 and the way out is
  // read from cross itself.
  const bool walk = index != VX_NO_CROSS && state->GetCross(index) == &cross;
  for (unsigned i = 1; walk && i <= 9; ++i) {
    const jCross* at = state->GetCross(index + i);
    if (at == nullptr || at->marker != 1) break;
    // Ring records without an enterable road add no exit, but still become last, which supplies
    // the way out and the neighbour for the next comparison.
    if (Enterable(*at) > 0 && !SameExit(*last, *at)) ++m_exitCount;
    last = at;
  }
  // Both vectors point towards the ring, one from the entry point and one from the exit point, so
  // leaving straight across gives 180 and not 0.
  const Way p = Between(cross.crossPoint, cross.entryPoint);
  const Way q = Between(last->crossPoint, last->exitPoint);
  int a = RingAngle(p, q);
  // The sign of the cross product tells on which side the exit lies and extends the angle to a
  // full circle. For p = (0, -10) and q = (-10, 0), z is -100: the angle stays 90 without
  // leftTraffic and becomes 270 with it. An angle below 90 that was not turned over, after more
  // than three exits, is taken as a whole lap, 360.
  const double z = p.x * q.y - p.y * q.x;
  if ((z > 0 && !leftTraffic) || (z < 0 && leftTraffic)) a = 360 - a;
  else if (a < 90 && m_exitCount > 3) a = 360;
  VXString exit;
  exit.Format((m_prefix + u"navPanel_man1_k_exit_%02d|%s").c_str(), m_exitCount,
              (m_prefix + u"navPanel_man1_k_exit_mask").c_str());
  images.push_back(exit);
  VXString ring = m_prefix + GetNameByLineDirCircle(short(a));
  if (leftTraffic) {
    // The suffix also makes the name differ from the unflipped one, so a change of traffic side
    // marks the list as changed and Init4Draw passes the new flip on.
    ring += u"_flip_ver";
    m_flipFirst = true;
  }
  images.push_back(ring);
}
