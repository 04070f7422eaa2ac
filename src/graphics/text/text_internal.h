// What the text files of the graphics library share: the current font, the
// glyph of a character, advances in 1/1024 pixel and the inline style tags.
// Private to the graphics layer.
#pragma once

#include <cstdint>

#include "foundation/vx_types.h"
#include "graphics/text/font_library.h"
#include "graphics/viewport/viewport.h"

// The viewport's current font; null on a bad viewport or without a font.
const VX_FONT* internal_currentFont(const VIEWPORT* vp);
// The glyph measured for c, and the glyph drawn for c (they differ only for
// a mapped code whose entry is 0).
int internal_widthGlyph(const VX_FONT* font, vxchar c);
int internal_drawGlyph(const VX_FONT* font, vxchar c);
// Advance of c in the current face, 1/1024 pixel.
int64_t internal_charAdvance(const VIEWPORT* vp, vxchar c);
// Reselects the face from the viewport's current style switches.
void internal_selectStyle(VIEWPORT* vp);
// Moves i past the tags at text[i], applying them; false at `len` or where
// a tag ends the text (i then stays at that tag).
bool internal_skipTags(VIEWPORT* vp, const vxchar* text, int& i, int len);

// An 8-bit text in the program's code page as a 16-bit copy on the heap,
// with room for `factor` times its length; text() is null when memory is
// short or the source is null.
class internal_WideCopy {
 public:
  internal_WideCopy(const char* source, size_t factor);
  ~internal_WideCopy();
  internal_WideCopy(const internal_WideCopy&) = delete;
  internal_WideCopy& operator=(const internal_WideCopy&) = delete;
  vxchar* text() const { return buffer_; }
  size_t capacity() const { return capacity_; }

 private:
  vxchar* buffer_ = nullptr;
  size_t capacity_ = 0;
};
