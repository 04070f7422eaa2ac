// The scale and pitch tables, read once per view from the catalog, and the
// steps between their entries.
#include "mapview/view/zoom_lean.h"

#include <algorithm>
#include <string>

#include "mapview/view/view_params.h"

// Each table has one slot more than its maximum, for the terminator. Before Init the scale table
// is empty, while the pitch table already holds its fixed first entry, 0.
unsigned VxView::VxZoomLean::s_scales[kMaxScales + 1] = {kEnd};
unsigned VxView::VxZoomLean::s_scaleCount = 0;
unsigned VxView::VxZoomLean::s_pitches[kMaxPitches + 1] = {0, kEnd};
unsigned VxView::VxZoomLean::s_pitchCount = 1;

namespace {

std::u16string Numbered(const char16_t* prefix, unsigned n) {
  std::u16string key = prefix;
  for (char c : std::to_string(n)) key += static_cast<char16_t>(c);
  return key;
}

// Entries first..max-1 of "<prefix><n>" (n from 1), until a key is missing;
// returns the count, the terminator after the last.
unsigned ReadTable(VxResources* res, const char16_t* topic, const char16_t* prefix, unsigned* table,
                   unsigned first, unsigned max) {
  // The key number starts at 1 whatever the first index is: Scale1 goes to index 0, but Pitch1 to
  // index 1, behind the fixed 0. The count stops at max, so the terminator still fits in the last
  // slot.
  unsigned count = first;
  double v = 0;
  for (unsigned n = 1; res && count < max; ++n, ++count) {
    // A gap in the numbering ends the table: with Scale1, Scale2 and Scale4 in the catalog, two
    // entries are read.
    if (!res->GetDigitParam(topic, Numbered(prefix, n).c_str(), &v)) break;
    // The cut keeps a huge catalog value from being stored as the terminator and ending the table
    // early.
    table[count] = VxCutScale(v);
  }
  table[count] = VxView::VxZoomLean::kEnd;
  return count;
}

struct NamedKey {
  const char16_t* key;
  unsigned def, min, max;
};
// The order is that of the VX_NAMED_SCALES values, since GetNamedScale uses the enum value as the
// index into m_named, which Init fills from these rows.
const NamedKey kNamed[5] = {{u"Build", 30000, 10000, 60000},
                            {u"Street", 100000, 50000, 300000},
                            {u"Town", 500000, 200000, 1500000},
                            {u"Region", 1000000, 500000, 5000000},
                            {u"Country", 5000000, 2000000, 15000000}};

}  // namespace

// The tables are static, so calling this for one view replaces them for every view; the named
// scales and gesture bounds belong to this view alone.
void VxView::VxZoomLean::Init(VxResources* res) {
  s_scaleCount = ReadTable(res, u"view_scales", u"Scale", s_scales, 0, kMaxScales);
  s_pitches[0] = 0;
  s_pitchCount = ReadTable(res, u"view_pitches", u"Pitch", s_pitches, 1, kMaxPitches);
  for (int i = 0; i < 5; ++i)
    m_named[i] = VxViewParam(res, u"view_named_scales", kNamed[i].key, kNamed[i].def, kNamed[i].min, kNamed[i].max);
  m_scaleZeroPitch = VxViewParam(res, u"view_scales", u"ScaleZeroPitch", 75000u, 30000u, 200000u);
  m_minPercent = VxViewParam(res, u"gesture_params", u"MinPercentScale", 0.2, 0.1, 0.7);
  m_maxPercent = VxViewParam(res, u"gesture_params", u"MaxPercentScale", 5.0, 2.0, 20.0);
  m_overview = VxViewParam(res, u"view_named_scales", u"Overview", 10000000u, 3000000u, 50000000u);
}

unsigned VxView::VxZoomLean::GetNamedScale(VX_NAMED_SCALES which) const {
  return which >= 0 && which < 5 ? m_named[which] : kEnd;
}

// The larger of the catalog's largest scale and the overview scale.
unsigned VxView::VxZoomLean::largestShown() const {
  const unsigned catalog = m_view->CatalogMaxScale();
  return catalog == kEnd ? m_overview : std::max(catalog, m_overview);
}

unsigned VxView::VxZoomLean::GetMaxScale() const {
  const unsigned m = largestShown();
  return s_scaleCount ? std::min(m, s_scales[s_scaleCount - 1]) : m;
}

// With a table of 1000, 2000 and 5000 and a larger limit, 1500 and 1000 both step to 2000, and
// 5000 has no step. The limit is compared with the present scale, not with the entry returned.
unsigned VxView::VxZoomLean::GetScaleStepOut(unsigned s) const {
  if (!s_scaleCount) return kEnd;
  if (s_scales[0] > s) return s_scales[0];
  const unsigned m = largestShown();
  for (unsigned k = 1; s_scales[k] != kEnd; ++k) {
    if (s >= m) return kEnd;
    if (s_scales[k] > s) return s_scales[k];
  }
  return kEnd;
}

// Scales at or below the first entry have no step in: the first entry
// would lie farther out.
unsigned VxView::VxZoomLean::GetScaleStepIn(unsigned s) const {
  if (!s_scaleCount || s <= s_scales[0]) return kEnd;
  // A scale beyond the table steps back to its last entry: with 1000, 2000 and 5000, 6000 gives
  // 5000, while 3000 goes on to the search below and gives 2000.
  if (s_scales[s_scaleCount - 1] < s) return s_scales[s_scaleCount - 1];
  unsigned k = 1;
  while (s_scales[k] != kEnd && s_scales[k] < s) ++k;
  if (s_scales[k] == kEnd || s_scales[k - 1] == s) return kEnd;
  return s_scales[k - 1];
}

// The pitch is cut to a whole number first: with entries 0, 30 and 45, a pitch of 30.7 counts as
// 30 and steps to 0, and 0.5 counts as 0 and has no step.
unsigned VxView::VxZoomLean::GetInclineStepOut(double pitch) const {
  const unsigned p = VxCutScale(pitch);
  unsigned k = 1;
  while (s_pitches[k] != kEnd && s_pitches[k] < p) ++k;
  if (s_pitches[k] == kEnd || s_pitches[k - 1] == p) return kEnd;
  return s_pitches[k - 1];
}

unsigned VxView::VxZoomLean::GetInclineStepIn(double pitch) const {
  const unsigned p = VxCutScale(pitch);
  unsigned k = 1;
  while (s_pitches[k] != kEnd && s_pitches[k] <= p) ++k;
  // Past the last entry this is the terminator itself, which is also the answer for no step.
  return s_pitches[k];
}

int VxView::VxZoomLean::CanZoomIn() const {
  unsigned s = 0;
  m_view->GetCamera(&s, nullptr, nullptr, nullptr);
  return GetScaleStepIn(s) != kEnd ? 1 : 0;
}

int VxView::VxZoomLean::CanZoomOut() const {
  unsigned s = 0;
  m_view->GetCamera(&s, nullptr, nullptr, nullptr);
  return GetScaleStepOut(s) != kEnd ? 1 : 0;
}

int VxView::VxZoomLean::CanInclineIn() const {
  double p = 0;
  m_view->GetCamera(nullptr, nullptr, nullptr, &p);
  return GetInclineStepIn(p) != kEnd ? 1 : 0;
}

int VxView::VxZoomLean::CanInclineOut() const {
  double p = 0;
  m_view->GetCamera(nullptr, nullptr, nullptr, &p);
  return p != VX_NO_PITCH && GetInclineStepOut(p) != kEnd ? 1 : 0;
}

void VxView::VxZoomLean::StartScaleMap() { m_view->GetCamera(&m_gestureScale, nullptr, nullptr, nullptr); }

// The factor is relative to the scale saved by StartScaleMap, not to the previous call: from
// 100000, factors 0.5 and then 2.0 give 50000 and then 200000. Init must have run, because the
// factor bounds are both 0 until then.
void VxView::VxZoomLean::ContinueScaleMap(int x, int y, double factor) {
  factor = std::min(std::max(factor, m_minPercent), m_maxPercent);
  const tagRECT& r = m_view->m_viewRect;
  // A point on the border of the view rectangle counts as outside, and the scale stays as it is.
  if (x <= r.left || x >= r.right || y <= r.top || y >= r.bottom) return;
  if (m_gestureScale == 0) return;  // no gesture started: keep the scale
  unsigned scale = VxCutScale(m_gestureScale * factor);
  scale = std::min(std::max(scale, GetMinScale()), GetMaxScale());
  m_view->SetCamera(1, &scale, nullptr, nullptr, nullptr);
}
