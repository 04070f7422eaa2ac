// Tags, the line table of a prepared text, measuring, fitting, clipping and
// word wrapping.
#include "graphics/text/text_layout.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/code_page.h"
#include "foundation/text/wide_runtime.h"
#include "graphics/text/text_font.h"
#include "graphics/text/text_internal.h"

namespace {

// Walks a text one character at a time and applies its inline tags to the viewport's style
// switches on the way, so that an advance is taken in the face in force at that point.
// internal_skipTags drives both the measuring walk of internal_prepareText and the wrapping walk
// of internal_hyphenString. The measuring walk leaves line starts, line widths and the widest line
// in the viewport for the extent functions to read, and the next prepared text replaces them. The
// char overloads work on a temporary 16-bit copy.
constexpr vxchar kLineFeed = 10;
constexpr vxchar kEllipsis = 0x2026;

int32_t saturate(int64_t v) { return int32_t(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v); }

int textLength(const vxchar* text) {
  const size_t n = vxwcslen(text);
  return n > size_t(INT_MAX) ? INT_MAX : int(n);
}

// The style switch a tag name stands for, or null.
int32_t* tagSwitch(VIEWPORT* vp, const vxchar* name, int n) {
  if (n == 1) {
    switch (towlower(name[0])) {
      case u'b': return &vp->bold;
      case u'i': return &vp->italic;
      case u'u': return &vp->underline;
      default: return nullptr;
    }
  }
  if (n == 3 && vxwcsnicmp(name, u"sub", 3) == 0) return &vp->subscript;
  if (n == 5 && vxwcsnicmp(name, u"super", 5) == 0) return &vp->superscript;
  return nullptr;
}

bool reserveLines(VIEWPORT* vp, int needed) {
  if (needed <= vp->lineCapacity) return true;
  if (needed > (INT_MAX >> 3)) return false;
  // Capacity grows in steps of 32 entries, so 33 lines reserve 64.
  const int cap = (needed + 31) & ~31;
  auto* starts = static_cast<int32_t*>(jMemRealloc(vp->lineStarts, size_t(cap) * 4));
  if (!starts) return false;
  // Stored at once, before the second array is tried: if that one fails, lineCapacity still holds
  // the old count, which both arrays can serve.
  vp->lineStarts = starts;
  auto* widths = static_cast<int32_t*>(jMemRealloc(vp->lineWidths, size_t(cap) * 4));
  if (!widths) return false;
  vp->lineWidths = widths;
  vp->lineCapacity = cap;
  return true;
}

// Ends the current line with its width; the next entry points at `pos`.
bool closeLine(VIEWPORT* vp, int pos, int64_t width) {
  const int32_t w = saturate(width);
  vp->lineWidths[vp->lineCount - 1] = w;
  if (w > vp->widestLine) vp->widestLine = w;
  // One entry beyond the closed line is opened, so lineCount ends one above the number of lines.
  // For "ab", a line feed and "cd" the starts are 0, 2 and 5: a later line starts at its line
  // feed.
  if (!reserveLines(vp, vp->lineCount + 1)) return false;
  vp->lineStarts[vp->lineCount++] = pos;
  return true;
}

void saveStyle(VIEWPORT* vp) {
  // The walk overwrites these switches as it meets tags. AATextExtentEx reads italic at index 1
  // and halo at index 3, so the order is fixed.
  const int32_t now[6] = {vp->bold, vp->italic, vp->underline, vp->halo, vp->subscript, vp->superscript};
  std::memcpy(vp->savedStyle, now, sizeof now);
}

int truncWidth(VIEWPORT* vp, vxchar c) { return int(GetCharWidth(vp, c)); }

void insertAt(vxchar* text, int pos, int& len, vxchar c) {
  // The count includes the terminator: with len 5 and pos 2 four units move. The buffer must hold
  // len + 2 units.
  std::memmove(text + pos + 1, text + pos, (size_t(len) - size_t(pos) + 1) * sizeof(vxchar));
  text[pos] = c;
  ++len;
}

// At text[pos]: the length of a recognised tag, which it applies; 0 when no
// tag starts there; -1 when a tag would run past `len` (it ends the text).
int consumeTag(VIEWPORT* vp, const vxchar* text, int pos, int len) {
  if (text[pos] != u'<') return 0;
  int i = pos + 1;
  // A closing form clears its switch outright. Nothing is counted, so after two opening bold tags
  // a single closing one ends the bold.
  const bool closing = text[i] == u'/';
  if (closing) ++i;
  const int name = i;
  // The longest name is "super"; a tag never reaches past the terminator.
  while (text[i] && text[i] != u'>' && i - name < 6) ++i;
  int32_t* target = text[i] == u'>' ? tagSwitch(vp, text + name, i - name) : nullptr;
  // An unknown name or a missing > leaves the < to be measured as an ordinary character.
  if (!target) return 0;
  // Tested before the switch is written, so a tag cut off by len changes nothing: a
  // three-character bold tag with len 2 gives -1.
  if (i + 1 > len) return -1;
  *target = closing ? 0 : 1;
  vp->underlineFlag = vp->underline;
  internal_selectStyle(vp);
  return i + 1 - pos;
}

}  // namespace

internal_WideCopy::internal_WideCopy(const char* source, size_t factor) {
  if (!source) return;
  const size_t n = std::strlen(source);
  capacity_ = factor * n + 1;
  buffer_ = static_cast<vxchar*>(vx_malloc(capacity_ * sizeof(vxchar)));
  if (buffer_) ToUnicode(buffer_, source);
}

internal_WideCopy::~internal_WideCopy() { vx_free(buffer_); }

bool internal_skipTags(VIEWPORT* vp, const vxchar* text, int& i, int len) {
  while (i < len) {
    const int tag = consumeTag(vp, text, i, len);
    // Zero means an ordinary character waits at i; -1 ends the text there. A positive length
    // loops, so that tags in a row are passed in one call.
    if (tag <= 0) return tag == 0;
    i += tag;
  }
  return false;
}

int internal_prepareText(VIEWPORT* vp, const vxchar* text, int len) {
  if (!internal_currentFont(vp) || !text || !reserveLines(vp, 1)) return 0;
  vp->lineCount = 1;
  vp->lineStarts[0] = 0;
  vp->widestLine = 0;
  saveStyle(vp);
  // Never past the terminator, whatever length the caller gives.
  const int whole = textLength(text);
  if (len < 0 || len > whole) len = whole;
  int64_t width = 0;
  int i = 0;
  while (internal_skipTags(vp, text, i, len)) {
    if (text[i] == kLineFeed) {
      if (!closeLine(vp, i, width)) return 0;
      width = 0;
    } else {
      width += internal_charAdvance(vp, text[i]);
    }
    ++i;
  }
  return closeLine(vp, i, width) ? 1 : 0;
}

int AATextExtent(VIEWPORT* vp, tagSIZE* size, const vxchar* text, int len) {
  if (!size || !internal_prepareText(vp, text, len)) return 0;
  size->cx = vp->widestLine >> 10;
  // Rounds to the nearest pixel: two lines of height 14.4 give 28.8 and so 29.
  size->cy = vxlong(std::trunc(0.5 + (vp->lineCount - 1) * vp->fontHeight));
  return 1;
}

int AATextExtent(VIEWPORT* vp, tagSIZE* size, const char* text, int len) {
  internal_WideCopy wide(text, 1);
  return AATextExtent(vp, size, wide.text(), len);
}

// The allowance follows the style the text starts in.
int AATextExtentEx(VIEWPORT* vp, tagSIZE* size, tagSIZE* extra, const vxchar* text, int len) {
  if (!extra || !AATextExtent(vp, size, text, len)) return 0;
  *extra = tagSIZE{0, 0};
  const vxlong cy = size->cy;
  // For a height of 30, halo adds 4 to both sides and sets the offset to 3 and 1; italic then adds
  // 12 percent of the enlarged 34, which is 4.
  if (vp->savedStyle[3]) {
    size->cx += vxlong(cy * 0.15);
    size->cy += vxlong(cy * 0.14);
    extra->cx = vxlong(vxlong(cy * 0.15) * 0.75);
    extra->cy = vxlong(cy * 0.14) >> 2;
  }
  if (vp->savedStyle[1]) size->cx += vxlong(size->cy * 0.12);
  return 1;
}

int AATextExtentEx(VIEWPORT* vp, tagSIZE* size, tagSIZE* extra, const char* text, int len) {
  internal_WideCopy wide(text, 1);
  return AATextExtentEx(vp, size, extra, wide.text(), len);
}

int GetFitStrLen(VIEWPORT* vp, const vxchar* text, int maxWidth, tagSIZE* size) {
  tagSIZE extent{0, 0};
  if (!AATextExtent(vp, &extent, text, -1)) return 0;
  if (size) *size = extent;
  const int n = textLength(text);
  if (extent.cx <= maxWidth) return n;
  if (n <= 0 || maxWidth <= 0) return 0;
  // With maxWidth 10 and three characters of width 4 the sum runs 4, 8, 12, so the result is 2 and
  // cx is 8.
  int64_t sum = 0;
  int i = 0;
  while (i < n && sum < maxWidth) sum += truncWidth(vp, text[i++]);
  // The last character summed is the one that reached the width.
  if (size) size->cx = vxlong(sum - truncWidth(vp, text[i - 1]));
  return i - 1;
}

int GetFitStrLen(VIEWPORT* vp, const char* text, int maxWidth, tagSIZE* size) {
  internal_WideCopy wide(text, 1);
  return GetFitStrLen(vp, wide.text(), maxWidth, size);
}

// Keeps the longest start that fits together with the ellipsis.
void ClipString(VIEWPORT* vp, vxchar* out, const vxchar* text, int maxWidth) {
  if (!out) return;
  out[0] = 0;
  if (!text || !*text || !internal_currentFont(vp)) return;
  double sum = 0.0;
  int i = 0;
  while (text[i] && (sum += GetCharWidth(vp, text[i])) <= maxWidth) ++i;
  int keep = i;
  if (text[i]) {
    // The character that overflowed is taken out and the ellipsis put in. With all widths 5 and
    // maxWidth 12, "abcd" stops at 15 with two kept; one more goes, leaving "a" and the ellipsis.
    sum = sum - GetCharWidth(vp, text[i]) + GetCharWidth(vp, kEllipsis);
    while (sum > maxWidth && keep > 0) sum -= GetCharWidth(vp, text[--keep]);
  }
  std::memcpy(out, text, size_t(keep) * sizeof(vxchar));
  if (text[keep]) out[keep++] = kEllipsis;
  out[keep] = 0;
}

void ClipString(VIEWPORT* vp, vxchar* out, const char* text, int maxWidth) {
  internal_WideCopy wide(text, 1);
  ClipString(vp, out, wide.text(), maxWidth);
}

int internal_hyphenString(VIEWPORT* vp, vxchar* text, size_t capacity, int maxWidth, vxchar separator,
                          bool keepSeparator) {
  if (!internal_currentFont(vp) || !text) return 0;
  const int64_t limit = int64_t{maxWidth} << 10;
  int len = textLength(text);
  int lines = 1, candidate = -1, i = 0;
  int64_t width = 0;
  bool lineEmpty = true;
  auto newLine = [&] {
    ++lines;
    width = 0;
    candidate = -1;
    lineEmpty = true;
  };
  while (internal_skipTags(vp, text, i, len)) {
    const vxchar c = text[i];
    if (c == kLineFeed) {
      newLine();
      ++i;
      continue;
    }
    width += internal_charAdvance(vp, c);
    // The first character of a line is accepted at any width, or the walk would never advance; a
    // separator may hang over the edge because it can become the break.
    if (width <= limit || c == separator || (candidate < 0 && lineEmpty)) {
      if (c == separator) candidate = i;
      lineEmpty = false;
      ++i;
      continue;
    }
    // Over the width at a character that is not the line's first.
    const int at = candidate < 0 ? i : keepSeparator ? candidate + 1 : -1;
    if (at >= 0 && size_t(len) + 2 > capacity) break;
    if (at >= 0)
      insertAt(text, at, len, kLineFeed);
    else
      text[candidate] = kLineFeed;
    // Resumes just after the line feed and measures the moved characters again for the new line.
    // With unit widths and maxWidth 4, "ab cd" breaks at the space and continues at index 3, or at
    // 4 when the separator is kept.
    i = (at >= 0 ? at : candidate) + 1;
    newLine();
  }
  return lines;
}

int HyphenString(VIEWPORT* vp, vxchar* text, int maxWidth, vxchar separator, bool keepSeparator) {
  // Each inserted line feed is followed by at least one character of the
  // text, so twice the text's length always holds the result.
  const size_t room = text ? 2 * vxwcslen(text) + 1 : 0;
  return internal_hyphenString(vp, text, room, maxWidth, separator, keepSeparator);
}

int HyphenString(VIEWPORT* vp, char* text, int maxWidth, char separator, bool keepSeparator) {
  internal_WideCopy wide(text, 2);
  if (!wide.text()) return 0;
  const int lines =
      internal_hyphenString(vp, wide.text(), wide.capacity(), maxWidth, ToUnicode(separator), keepSeparator);
  FromUnicode(text, wide.text());
  return lines;
}
