// The navigation panel's angle-to-picture names and its route-point switch.
#include "panels/map/nav_panel.h"

#include <cstdlib>

#include "gui/language/lang_manager.h"

namespace {

VXString Named(const vxchar* format, int n, int step) {
  VXString name;
  name.Format(format, n, step);
  return name;
}

int Limited(int step, int limit) { return step > limit ? limit : step < -limit ? -limit : step; }

double IntoRange(double v, double half) {
  if (v < -half) return v + 2 * half;
  if (v > half) return v - 2 * half;
  return v;
}

}  // namespace

int GetDirIVal(short angle) {
  const double scaled = angle / 22.5;
  const int step = int(angle > 0 ? scaled + 0.5 : scaled - 0.5);
  if (step == 0 && angle != 0) return angle > 0 ? 1 : -1;
  return step;
}

double diffAngle(double a, double b, double half) {
  return IntoRange(IntoRange(a, half) - IntoRange(b, half), half);
}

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

VXString GetNameByLineDir(short angle, int side, bool first) {
  static const vxchar* const kFormats[] = {u"navPanel_man%d_c_line_%d_mask", u"navPanel_man%d_r_line_%d_mask",
                                           u"navPanel_man%d_l_line_%d_mask"};
  if (side < 0 || side > 2) return VXString();
  return Named(kFormats[side], first ? 1 : 2, Limited(GetDirIVal(angle), 7));
}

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

const uint32_t kLaneBits[] = {TrLaneSign::SignL_uturn,  TrLaneSign::SignL_back,    TrLaneSign::SignL_left,
                              TrLaneSign::SignL_forward, TrLaneSign::SignR_uturn,  TrLaneSign::SignR_back,
                              TrLaneSign::SignR_right,   TrLaneSign::SignR_forward, TrLaneSign::SignForward};
const vxchar* const kLaneMasks[] = {u"navPanel_trlane_l_4_mask", u"navPanel_trlane_l_3_mask",
                                    u"navPanel_trlane_l_2_mask", u"navPanel_trlane_l_1_mask",
                                    u"navPanel_trlane_r_4_mask", u"navPanel_trlane_r_3_mask",
                                    u"navPanel_trlane_r_2_mask", u"navPanel_trlane_r_1_mask",
                                    u"navPanel_trlane_c_mask"};

TrLaneSignPack EmptyPack() {
  TrLaneSignPack pack;
  pack.latitude = pack.longitude = 1000.0;
  return pack;
}

}  // namespace

TrLaneSignPack VXNavPanel::s_lastPack = EmptyPack();

void VXNavPanel::ClearState() {
  m_lanes.clear();
  m_lanesChanged = true;
  s_lastPack = EmptyPack();
}

bool VXNavPanel::Init4Draw() {
  if (GetLangManager() == nullptr) return false;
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
  return !images.empty();
}

void VXNavPanel::SetTrLaneParams(TrLaneSignPack* pack) {
  if (pack == nullptr) {
    if (!m_lanes.empty()) m_lanesChanged = true;
    m_lanes.clear();
    s_lastPack = EmptyPack();
    return;
  }
  if (pack->type != s_lastPack.type || pack->signs.size() != s_lastPack.signs.size()) m_lanesChanged = true;
  m_lanes.clear();
  for (size_t i = 0; i < pack->signs.size(); ++i) {
    TrLaneSign& sign = pack->signs[i];
    if (!m_lanesChanged && i < s_lastPack.signs.size() &&
        (sign.bits != s_lastPack.signs[i].bits || sign.second != s_lastPack.signs[i].second))
      m_lanesChanged = true;
    vx_vector<VXString> stack;
    ProcSigns(&sign, false, stack);
    ProcSigns(&sign, true, stack);
    if (!stack.empty()) m_lanes.push_back(stack);
  }
  s_lastPack = *pack;
}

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
