// CLayoutCell: the drawable and clickable unit of the XML layouts: one
// rectangle with a caption, a background colour and border, alignment and a
// command ("invoke"). Style classes, background images and the extension
// drawers join it with their owners. Also c_closest_button, the ordering an
// arrow key uses to pick the next button. GUI layer.
#pragma once

#include "foundation/text/wide_string.h"
#include "gui/base/gui_types.h"
#include "gui/base/property_container.h"
#include "gui/base/ref_count.h"

class CLayoutCellClass;
class CViewPort;
class VXBmp;
class VXWindow;

class CLayoutCell {
 public:
  enum Type { kPlain = 0, kText = 1, kExt = 3, kExtRect = 4 };

  explicit CLayoutCell(const vxchar* text = nullptr);
  // Rectangle and properties are copied and loaded again; no image.
  CLayoutCell(const CLayoutCell& other);
  CLayoutCell& operator=(const CLayoutCell& other);

  // Type 0, rectangle and class cleared; caption and properties stay.
  void Empty();
  void ClearCell() {}
  void SetRect(const vxRect& rect) { m_rect = rect; }
  const vxRect& GetRect() const { return m_rect; }
  CPropertyContainer* GetProps() { return &m_props; }
  const CPropertyContainer* GetProps() const { return &m_props; }
  int GetType() const { return m_type; }
  const VXString& GetText() const { return m_text; }

  void SetProps(CPropertyContainer* props);
  void SetProperty(const vxchar* name, const vxchar* value) { m_props.SetProperty(name, value); }
  // Sets "text"; the shown caption follows at the next UpdateText.
  void SetCaption(const vxchar* text) { m_props.SetProperty(u"text", text); }
  VXString GetName() const { return m_props.GetPropertySTR(u"name", u""); }
  void UpdateText();

  // "invoke" as written through the string table; "skip_invoke" or nothing
  // leaves out empty.
  void GetCommand(VXString& out) const;
  // The command looked up as "@" + "invoke" into out (256 units), when pt
  // is null or strictly inside the cell.
  void GetCommand(vxchar* out, const vxPoint* pt) const;
  // withHidden false refuses commands ending in "_hidden" (longer than it).
  bool IsCommandCell(const vxPoint* pt, bool withHidden) const;

  // "x", "y", "cx", "cy" against the full screen.
  vxRect GetRectByProps() const;
  static int GetInteger(const vxchar* text, int whole);
  static int AlignFromString(const vxchar* text);
  static int VAlignFromString(const vxchar* text);
  // "#RRGGBB" as 0x00BBGGRR; anything else is white.
  static unsigned long ColorFromString(const vxchar* text);

  void DrawWindow(const di::IntrusivePtr<VXWindow>& wnd, CViewPort& vp);
  // An "extRC" cell reports its rectangle under its class name; true when
  // it is one.
  bool ReportExtRect() const;
  // The owner's background bitmap, used when no named image is found; not owned.
  void SetImage(VXBmp* image) { m_image = image; }
  VXBmp* GetImage() const { return m_image; }
  const CLayoutCellClass* GetClass() const { return m_cls; }

  // A one-line text shortened to the rectangle's width at its last
  // separator, with the ellipsis appended.
  static VXString CutStringByRect(CViewPort& vp, const vxchar* text, const vxRect& r, const vxchar* seps,
                                  const vxchar* ellipsis);
  // The largest size from `size` down whose wrapped text fits r's height.
  static unsigned long CalcTextHeightByRect(CViewPort& vp, const vxchar* text, const vxRect& r,
                                            unsigned long size);

 private:
  bool StrictlyInside(const vxPoint* pt) const;
  // "@" + "invoke" through the string table, 255 units at most.
  VXString LookedUpCommand() const;
  unsigned DrawBackground(CViewPort& vp);
  void DrawCaption(CViewPort& vp, unsigned flags);
  void DrawClassCaption(CViewPort& vp, unsigned flags);
  const CLayoutCellClass* ChooseClass(const VXWindow* wnd, bool hasCommand, bool* selected) const;
  VXBmp* ChooseImage(const VXWindow* wnd, bool selected) const;
  void DrawImage(CViewPort& vp, VXBmp* image, unsigned flags);

  int m_type = kText;
  vxRect m_rect{0, 0, 0, 0};
  VXString m_text;
  CPropertyContainer m_props;
  VXBmp* m_image = nullptr;
  const CLayoutCellClass* m_cls = nullptr;
};

// The height of the text wrapped to r's width at `size`.
int CalcTextFullHeight(CViewPort& vp, const vxchar* text, const vxRect& r, unsigned long size);

// True when a is the better target than b for the arrow key (37 left, 38
// up, 39 right, 40 down) pressed on the button at ref.
struct c_closest_button {
  tagRECT ref;
  int32_t key;
  bool operator()(const tagRECT& a, const tagRECT& b) const;
};
