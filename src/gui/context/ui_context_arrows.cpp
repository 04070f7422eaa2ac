// VXUIContext::OnArrow and the four direction metrics: left and right keep
// to the row whose centre is nearest (4096 per pixel across) and wrap to
// the row's far end; up and down take the nearest row that way (edges within
// 2 pixels are the same row) and fall back to the far side.
#include <cstdlib>
#include <memory>

#include "gui/context/cell_visitors.h"
#include "gui/context/key_visitors.h"
#include "gui/context/ui_context.h"

namespace {

const int64_t kAcross = 4096;
// Added to rows that do not lie in the wanted direction, so that they normally rank behind the
// rows that do.
const int64_t kFarSide = int64_t{1} << 24;

int64_t CentreX(const vxRect& r) { return (int64_t{r.left} + r.right) / 2; }
int64_t CentreY(const vxRect& r) { return (int64_t{r.top} + r.bottom) / 2; }

// From a right edge at 300, Left scores a cell ending at 200 in the same row 100. Cells ending at
// 400 and 700 give -100 and -400, so 3996 and 3696: they lose to the first, and between them the
// far end wins.
int64_t Sideways(int64_t dx, const vxRect& from, const vxRect& cand) {
  if (dx < 0) dx += kAcross;
  return dx + kAcross * std::llabs(CentreY(from) - CentreY(cand));
}

// Rows weigh ten times as much as sideways distance: 20 pixels down and 150 aside scores 350, 30
// straight down 300. An offset of 2 becomes 20, then 0, and moves to the far side; -50 beats -10
// there, so the farthest row is taken.
int64_t Vertical(int64_t d, const vxRect& from, const vxRect& cand) {
  d *= 10;
  if (std::llabs(d) < 30) d = 0;
  if (d < 1) d += kFarSide;
  return d + std::llabs(CentreX(from) - CentreX(cand));
}

}  // namespace

void KeyVisitor::Offer(VXWindow& candidate, int64_t score) {
  if (!candidate.CanSelected() || &candidate == m_from || candidate.IsSkipKeySelection() ||
      !candidate.IsLayoutValid())
    return;
  // On a tie the window visited first stays; the first eligible one is accepted whatever its
  // score.
  if (m_best && score >= m_bestScore) return;
  m_best = &candidate;
  m_bestScore = score;
}

template <>
void KeyDirectionVisitor<37>::Nearest(VXWindow& c) {
  const vxRect& r = c.GetBoxModel().border;
  Offer(c, Sideways(int64_t{From().right} - r.right, From(), r));
}

template <>
void KeyDirectionVisitor<39>::Nearest(VXWindow& c) {
  const vxRect& r = c.GetBoxModel().border;
  Offer(c, Sideways(int64_t{r.left} - From().left, From(), r));
}

template <>
void KeyDirectionVisitor<38>::Nearest(VXWindow& c) {
  const vxRect& r = c.GetBoxModel().border;
  Offer(c, Vertical(int64_t{From().bottom} - r.bottom, From(), r));
}

template <>
void KeyDirectionVisitor<40>::Nearest(VXWindow& c) {
  const vxRect& r = c.GetBoxModel().border;
  Offer(c, Vertical(int64_t{r.top} - From().top, From(), r));
}

namespace {

std::unique_ptr<KeyVisitor> VisitorFor(unsigned long key, VXWindow* from) {
  switch (key) {
    case 37:
      return std::unique_ptr<KeyVisitor>(new KeyLeftVisitor(from));
    case 38:
      return std::unique_ptr<KeyVisitor>(new KeyUpVisitor(from));
    case 39:
      return std::unique_ptr<KeyVisitor>(new KeyRightVisitor(from));
    case 40:
      return std::unique_ptr<KeyVisitor>(new KeyDownVisitor(from));
    default:
      return nullptr;
  }
}

}  // namespace

bool VXUIContext::OnArrow(unsigned long key, bool wrap) {
  HandlerScope scope(this);
  if (!m_root) return false;
  di::IntrusivePtr<VXWindow> root(m_root);
  ActiveCellVisitor active;
  di::IntrusivePtr<VXWindow> current(root->Traverse(active));
  // With nothing selected the move starts from the first selectable cell, which stays selected if
  // no target is found.
  if (!current) {
    AnyCellVisitor any;
    current = root->Traverse(any);
  }
  if (!current) return false;
  std::unique_ptr<KeyVisitor> visitor = VisitorFor(key, current.get());
  if (!visitor) return false;
  root->Traverse(*visitor);
  di::IntrusivePtr<VXWindow> best(visitor->Best());
  if (!best) return false;
  const vxRect& from = current->GetBoxModel().border;
  const vxRect& to = best->GetBoxModel().border;
  // Down from a top of 400 to one of 40 has wrapped, as has Up from a bottom of 60 to one of 440.
  const bool wrapped = key == 40 ? to.top < from.top : to.bottom > from.bottom;
  current->SetActive(false);
  current->SetSelected(false);
  if (wrap || !wrapped) {
    best->SetActive(true);
    best->SetSelected(true);
    UpdateFocus(best.get());
  }
  return wrapped;
}
