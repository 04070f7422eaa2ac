// CADMButton: one button of a button menu built from XML: its texts, style
// class, picture name and rectangle, its two looks, the hit test, and its
// drawing (class background, picture by name scaled to the screen, text).
// GUI layer.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "graphics/bitmaps/bitmap_memory.h"
#include "gui/base/gui_types.h"

class CImageContainer;
class CViewPort;
class VXXMLDocument;

// The kinds of buttons no XML item describes.
enum eExtraButtons { EB_ITEM = 0, EB_NEXT_PAGE = 1, EB_DONE = 2, EB_BACK = 3, EB_SELECT = 4 };

class CADMButton {
 public:
  // Colours and a bitmap of one state; the bitmap is the button's own.
  struct Look {
    Look() = default;
    // A copy starts without a bitmap.
    Look(const Look& other) : colour(other.colour), textColour(other.textColour) {}
    Look& operator=(const Look& other);
    ~Look();
    unsigned long colour = 0;
    unsigned long textColour = 0;
    VXBmp* bitmap = nullptr;
    bool loaded = false;
  };

  CADMButton(CImageContainer* images, const vxRect& rect, VXXMLDocument* doc, int* node, eExtraButtons exButton,
             const vxchar* name, const vxchar* image, const vxchar* text, const vxchar* cls, const vxchar* lang,
             const vxchar* nextMenu);
  // Every field but the bitmaps and the repeat count.
  CADMButton(const CADMButton& other);
  CADMButton& operator=(const CADMButton& other);

  void SetDispParams(unsigned long colour, unsigned long selectedColour, unsigned long textColour,
                     unsigned long selectedTextColour, int fontSize);
  // Strictly inside on all four sides.
  bool PtOnButton(const vxPoint& pt) const;

  const VXString& GetName() const { return m_name; }
  const VXString& GetCommand() const { return m_command; }
  void SetCommand(const vxchar* command) { m_command = command ? command : u""; }
  const VXString& GetNextMenu() const { return m_nextMenu; }
  // The button's own copy of its node's position, or null.
  int* GetPtr() { return m_hasNode ? &m_node : nullptr; }
  const int* GetPtr() const { return m_hasNode ? &m_node : nullptr; }
  VXXMLDocument* GetDoc() const { return m_doc; }
  eExtraButtons GetExButton() const { return m_exButton; }
  int GetRptCount() const { return m_repeatCount; }
  void SetRptCount(int count) { m_repeatCount = count; }
  const vxRect& GetRect() const { return m_rect; }
  void SetRect(const vxRect& rect) { m_rect = rect; }
  void SetDisabled(int disabled) { m_disabled = disabled; }
  int GetDisabled() const { return m_disabled; }
  const Look& GetLook(bool selected) const { return selected ? m_selected : m_normal; }
  int GetFontSize() const { return m_fontSize; }
  const VXString& GetClass() const { return m_cls; }
  static unsigned long GetTransparentColor() { return 0xFF00FF; }
  static void SetSelectActiveButton(bool on) { m_SelectActiveButton = on; }
  static bool GetSelectActiveButton() { return m_SelectActiveButton; }
  static double CalcScale();

  void Draw(bool selected, const vxPoint& offset, CViewPort& vp, const vxchar* prefix);
  void DrawImage(CViewPort& vp, unsigned long textColour, bool selected, unsigned long alignFlags,
                 unsigned long wideBgColour, bool bold, bool italic, bool underline, bool wideBg,
                 unsigned long imageAlign);

 private:
  VXBmp* FindPicture(bool selected);
  void DrawText(CViewPort& vp, const vxRect& r, const VXString& text, unsigned long textColour,
                unsigned long alignFlags, unsigned long wideBgColour, bool bold, bool italic, bool underline,
                bool wideBg);

  int32_t m_node = -1;
  bool m_hasNode = false;
  VXXMLDocument* m_doc = nullptr;
  eExtraButtons m_exButton = EB_ITEM;
  CImageContainer* m_images = nullptr;
  Look m_normal;
  Look m_selected;
  VXString m_name;
  VXString m_text;
  VXString m_image;
  VXString m_cls;
  VXString m_lang;
  VXString m_command;
  vxRect m_rect{0, 0, 0, 0};
  int32_t m_disabled = 0;
  int32_t m_fontSize = 14;
  VXString m_nextMenu;
  int32_t m_repeatCount = 0;
  // F of the Draw under way, the font size DrawImage draws with.
  int m_drawFontSize = 0;

  static bool m_SelectActiveButton;
};
