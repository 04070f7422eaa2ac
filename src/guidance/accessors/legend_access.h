// jRouAccLegend: the route legend for the route screens, one part per piece
// of the route maker's drawing view, made once when the accessor is made
// (a new route wants a new accessor). Guidance layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "guidance/route_info/route_legend.h"

class jRouMaker;
class jRouMakerSegmentContainer;

class IRouteLegend {
 public:
  virtual ~IRouteLegend() = default;
  virtual unsigned GetPartsCount() const = 0;
  virtual bool GetPartInfo(unsigned part, CRouLegPartInfo& out) const = 0;
  virtual bool GetPartItems(unsigned part, unsigned first, unsigned count, CRouLegItem* out) const = 0;
};

class jRouAccLegend : public IRouteLegend, public VxOwnNewDelete {
 public:
  struct c_part_info {
    CRouLegPartInfo info{0, 0, 0, 0xFFFFFFFF, 0};
    vx_vector<CRouLegItem> items;
  };

  // A null maker gives an empty legend.
  explicit jRouAccLegend(const jRouMaker* maker);
  explicit jRouAccLegend(const jRouMakerSegmentContainer& parts) { make(parts); }

  unsigned GetPartsCount() const override { return unsigned(m_parts.size()); }
  // "VIn" for a part out of range.
  bool GetPartInfo(unsigned part, CRouLegPartInfo& out) const override;
  // Count 0 copies nothing; otherwise first and first + count - 1 must be
  // items of the part ("VIn" else).
  bool GetPartItems(unsigned part, unsigned first, unsigned count, CRouLegItem* out) const override;

 private:
  void make(const jRouMakerSegmentContainer& parts);
  const c_part_info* part(unsigned index) const;

  vx_vector<c_part_info> m_parts;
};
