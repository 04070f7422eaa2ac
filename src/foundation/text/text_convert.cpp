#include "foundation/text/text_convert.h"

#include "foundation/text/code_page.h"

namespace {

template <class T>
int text_length(const T* src, int srcLength) {
  if (!src) return 0;
  if (srcLength >= 0) return srcLength;
  int n = 0;
  while (src[n]) ++n;
  return n;
}

int utf8_encode(const vxchar* src, int length, char* dst, int dstSize) {
  if (dstSize < 1 || !dst) return -1;
  int out = 0;
  dst[0] = 0;
  for (int i = 0; i < length; ++i) {
    unsigned c = src[i];
    unsigned char bytes[3];
    int n;
    if (c < 0x80) {
      bytes[0] = static_cast<unsigned char>(c);
      n = 1;
    } else if (c < 0x800) {
      bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
      bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      n = 2;
    } else {
      bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
      bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      n = 3;
    }
    if (out + n + 1 > dstSize) return -1;
    for (int k = 0; k < n; ++k) dst[out++] = static_cast<char>(bytes[k]);
    dst[out] = 0;
  }
  return out;
}

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

int utf8_decode(const char* src, int length, vxchar* dst, int dstSize) {
  if (dstSize < 1 || !dst) return -1;
  const unsigned char* in = reinterpret_cast<const unsigned char*>(src);
  int out = 0;
  dst[0] = 0;
  for (int i = 0; i < length;) {
    unsigned b = in[i];
    unsigned unit;
    if ((b & 0xF0) == 0xE0) {
      if (i + 2 >= length || !continuation(in[i + 1]) || !continuation(in[i + 2])) return -2;
      unit = ((b & 0x0F) << 12) + ((in[i + 1] & 0x3Fu) << 6) + (in[i + 2] & 0x3Fu);
      i += 3;
    } else if ((b & 0xE0) == 0xC0) {
      if (i + 1 >= length || !continuation(in[i + 1])) return -2;
      unit = ((b & 0x1F) << 6) + (in[i + 1] & 0x3Fu);
      i += 2;
    } else if (b == 0x80) {
      return -2;
    } else {
      unit = b;
      i += 1;
    }
    if (out + 2 > dstSize) return -1;
    dst[out++] = static_cast<vxchar>(unit);
    dst[out] = 0;
  }
  return out;
}

// The single-byte mapping gives one byte per unit, so the bound is simply the
// destination size.
int map_from_unicode(const vxchar* src, int length, char* dst, int dstSize) {
  if (dstSize < 1 || !dst) return -1;
  int n = length < dstSize ? length : dstSize - 1;
  for (int i = 0; i < n; ++i) dst[i] = FromUnicode(src[i]);
  dst[n] = 0;
  return n < length ? -1 : n;
}

int map_to_unicode(const char* src, int length, vxchar* dst, int dstSize) {
  if (dstSize < 1 || !dst) return -1;
  int n = length < dstSize ? length : dstSize - 1;
  for (int i = 0; i < n; ++i) dst[i] = ToUnicode(src[i]);
  dst[n] = 0;
  return n < length ? -1 : n;
}

}  // namespace

int Wide2Char(unsigned codePage, uint32_t, const vxchar* src, int srcLength, char* dst,
              int dstSize) {
  int length = text_length(src, srcLength);
  if (codePage == VX_CP_UTF8) return utf8_encode(src, length, dst, dstSize);
  return map_from_unicode(src, length, dst, dstSize);
}

int Char2Wide(unsigned codePage, uint32_t, const char* src, int srcLength, vxchar* dst,
              int dstSize) {
  int length = text_length(src, srcLength);
  if (codePage == VX_CP_UTF8) return utf8_decode(src, length, dst, dstSize);
  return map_to_unicode(src, length, dst, dstSize);
}

int wide2str(unsigned codePage, const vxchar* src, int srcLength, char* dst, int dstSize) {
  return Wide2Char(codePage, 0, src, srcLength, dst, dstSize);
}

int str2wide(unsigned codePage, const char* src, int srcLength, vxchar* dst, int dstSize) {
  return Char2Wide(codePage, 0, src, srcLength, dst, dstSize);
}

int Wide2Char(const vxchar* src, char* dst, int size) {
  return map_from_unicode(src, text_length(src, -1), dst, size);
}

int Char2Wide(const char* src, vxchar* dst, int size) {
  return map_to_unicode(src, text_length(src, -1), dst, size);
}
