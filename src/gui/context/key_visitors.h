// The arrow keys' walks: each offers every window of a tree, after its
// children, to a metric of its direction and keeps the eligible one that
// scores strictly lowest against the window the move starts at. Scores are
// 64-bit: "ext" cells may sit far off the screen. GUI layer.
#pragma once

#include <cstdint>

#include "gui/widgets/window.h"

class KeyVisitor : public IWindowVisitor {
 public:
  explicit KeyVisitor(VXWindow* from) : m_from(from) {}
  int32_t AfterChildren(VXWindow& w) override {
    Nearest(w);
    return 2;
  }
  virtual void Nearest(VXWindow& candidate) = 0;
  VXWindow* Best() const { return m_best; }

 protected:
  // Keeps the candidate when it may be chosen and beats the best so far.
  void Offer(VXWindow& candidate, int64_t score);
  const vxRect& From() const { return m_from->GetBoxModel().border; }

  VXWindow* m_from;
  VXWindow* m_best = nullptr;

 private:
  int64_t m_bestScore = 0;
};

// One metric per arrow key (37 left, 38 up, 39 right, 40 down): left and
// right keep to the nearest row, up and down take the nearest row that way.
template <unsigned long Key>
class KeyDirectionVisitor : public KeyVisitor {
 public:
  using KeyVisitor::KeyVisitor;
  void Nearest(VXWindow& candidate) override;
};
typedef KeyDirectionVisitor<37> KeyLeftVisitor;
typedef KeyDirectionVisitor<38> KeyUpVisitor;
typedef KeyDirectionVisitor<39> KeyRightVisitor;
typedef KeyDirectionVisitor<40> KeyDownVisitor;
