// VXEditBox: typing into the model and the completion drawing.
#include "gui/widgets/edit_box.h"

#include "foundation/text/wide_number.h"
#include "graphics/text/text_font.h"
#include "graphics/text/view_port.h"
#include "gui/base/cell_class.h"
#include "gui/base/font_scale.h"

namespace {

// These four stand for the values a cell class would give; CompletionStyle starts from them, so a
// cell without a class still draws.
const uint32_t kDefaultSelColor = 0xC0C0C0;
const uint32_t kDefaultBorderColor = 0xFFB12F;
const uint32_t kMiddle = 24;

// The look of the completion: the cell's class, or its own properties.
struct CompletionStyle {
  uint32_t text = 0xFFFFFF, sel = kDefaultSelColor, border = kDefaultBorderColor, align = kMiddle;
  int bold = 0, italic = 0, underline = 0, wide = 0;
  int fontSize = 12;
};

// A cell without a class supplies only its text colour and font size; the selection colour, border
// colour, alignment and decoration keep the defaults above. An empty "textcolor" leaves the text
// white.
CompletionStyle StyleOf(const CLayoutCell& cell) {
  CompletionStyle s;
  const CLayoutCellClass* cls = cell.GetClass();
  if (cls == nullptr) {
    const VXString colour = cell.GetProps()->GetPropertySTR(u"textcolor", u"");
    if (!colour.empty()) s.text = static_cast<uint32_t>(CLayoutCell::ColorFromString(colour.c_str()));
    s.fontSize = static_cast<int>(vxwcstol(cell.GetProps()->GetPropertySTR(u"fontsize", u"12").c_str(), nullptr, 10));
    return s;
  }
  s.text = cls->textColor, s.sel = cls->selColor, s.border = cls->borderColor, s.align = cls->alignFlags;
  s.bold = cls->decoration & CLayoutCellClass::kBold ? 1 : 0;
  s.italic = cls->decoration & CLayoutCellClass::kItalic ? 1 : 0;
  s.underline = cls->decoration & CLayoutCellClass::kUnderline ? 1 : 0;
  s.wide = cls->decoration & CLayoutCellClass::kWideBg ? 1 : 0;
  s.fontSize = cls->fontSize;
  return s;
}

}  // namespace

// The owner hears first and the caption is set last, so text the callback puts into the model is
// what the box ends up showing.
void VXEditBox::Changed() {
  if (m_onChanged) m_onChanged(this);
  SetCaption(m_edit.GetText().c_str());
}

// Enter leaves before Changed, so the owner is not called for it. Of other keys only the low 16
// bits are typed.
void VXEditBox::OnKeyPressed(unsigned long key, bool replace) {
  if (key == 13) return;
  if (key == 8) m_edit.Backspace();
  else if (replace) m_edit.Replace(static_cast<vxchar>(key & 0xFFFF));
  else m_edit.Insert(static_cast<vxchar>(key & 0xFFFF));
  Changed();
}

void VXEditBox::SetText(const vxchar* text) {
  m_edit.SetText(text);
  Changed();
}

// With the completion "Main Street", offset 3 and prefix 2, typing "abst" skips "ab" and compares
// "st" at 3 + 2 = 5; the result is the stretch "St" at 5. The outputs are written only on a match.
// Positions are 64-bit so that adding a caller's offset and prefix cannot overflow.
bool VXEditBox::MatchedStretch(VXString* stretch, int32_t* at) const {
  const VXString& typed = m_edit.GetText();
  const VXString& bg = m_completion.text;
  const int64_t t = static_cast<int64_t>(typed.size()), b = static_cast<int64_t>(bg.size());
  const int32_t offset = m_completion.offset, prefix = m_completion.prefix;
  if (b == 0 || t == 0 || t + offset > b) return false;
  VXString part = typed;
  int64_t k = offset;
  if (t > prefix) {
    part = typed.substr(prefix < 0 ? 0 : static_cast<size_t>(prefix));
    k = int64_t{offset} + prefix;
  } else if (prefix > 0) {
    // Text no longer than the prefix is compared whole with the start of the completion, and the
    // offset is not used.
    k = 0;
  }
  // Offsets from a caller that do not lie in the completion match nothing.
  if (k < 0 || k + static_cast<int64_t>(part.size()) > b) return false;
  // Case is ignored in the comparison, and the stretch is cut from the completion, so the box
  // shows the completion's capitals and not the typed ones.
  const VXString m = bg.substr(static_cast<size_t>(k), part.size());
  if (m.CompareNoCase(part.c_str()) != 0) return false;
  *stretch = m;
  *at = static_cast<int32_t>(k);
  return true;
}

void VXEditBox::DrawMenu(const vxRect& clip, CViewPort& viewport) {
  VXString stretch;
  int32_t at = 0;
  if (!MatchedStretch(&stretch, &at)) {
    VXImageLabel::DrawMenu(clip, viewport);
    return;
  }
  // With the caption blank the base class draws only the background, and the text is not drawn
  // twice. The real caption goes back afterwards, which marks the content stale again.
  SetCaption(u"");
  UpdateContent();
  VXImageLabel::DrawMenu(clip, viewport);
  DrawCompletion(stretch, at, viewport);
  SetCaption(m_edit.GetText().c_str());
}

// The whole completion in the selection colour, the part the typed prefix
// stands for over it, and the matched stretch in the text colour at its
// place in the completion.
void VXEditBox::DrawCompletion(const VXString& stretch, int32_t at, CViewPort& vp) {
  const CompletionStyle s = StyleOf(GetCell());
  const vxRect& c = GetCell().GetRect();
  vxRect r{c.left + 2, c.top + 2, c.right - 2, c.bottom - 2};
  const int size = GetPropFontSize(s.fontSize);
  SetFont(vp.vp, u"Tahoma", s.bold, s.italic, s.underline, s.wide, size, 0.0, s.sel);
  auto draw = [&](const VXString& text, uint32_t colour) {
    vp.AAStringOutRectExtFont(r, text.c_str(), size, s.align, colour, 0, s.bold, s.italic, s.underline, s.wide);
  };
  const VXString& bg = m_completion.text;
  const int32_t typed = m_edit.GetLength(), prefix = m_completion.prefix;
  // Later strings paint over earlier ones, so the whole completion has to come first.
  draw(bg, s.sel);
  // The prefix takes the text colour once typing has gone past it, and the border colour until
  // then.
  if (typed > prefix && prefix > 0) draw(bg.substr(0, static_cast<size_t>(prefix)), s.text);
  else if (prefix > 0) draw(bg.substr(0, static_cast<size_t>(prefix)), s.border);
  // The stretch starts after the measured width of the characters before it, so it covers the same
  // letters of the completion.
  if (at > 0) r.left += vp.GetTextExtent(bg.c_str(), at, nullptr).cx;
  draw(stretch, s.text);
}
