// Static text routines of cStrProc. The 8-bit and 16-bit twins share
// templates where they behave alike; where they differ on purpose (the start
// of a number in TokenToLong) the difference is spelled out.
#include "foundation/text/string_proc.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/text/text_case.h"
#include "foundation/text/text_convert.h"

namespace {

// Windows-1251 letter pairs (upper, lower) besides A-Z and 0xC0-0xDF.
const unsigned char kCyrPairs[][2] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E},
    {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
    {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};

// Upper and lower case of every byte value. Both tables start as the identity, so a byte without a
// pair maps to itself. link fills both directions from one pair, which keeps them consistent:
// link(0xC0, 0xE0) sets lower[0xC0] = 0xE0 and upper[0xE0] = 0xC0.
struct CaseTables {
  unsigned char upper[256];
  unsigned char lower[256];
  CaseTables() {
    for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
    for (int i = 0; i < 26; ++i) link('A' + i, 'a' + i);
    for (int i = 0; i < 32; ++i) link(0xC0 + i, 0xE0 + i);
    for (const auto& p : kCyrPairs) link(p[0], p[1]);
  }
  void link(int up, int low) {
    lower[up] = static_cast<unsigned char>(low);
    upper[low] = static_cast<unsigned char>(up);
  }
};
// Built on first use, so the tables are ready even for a call made while other static objects are
// still being constructed.
const CaseTables& caseTables() {
  static const CaseTables tables;
  return tables;
}

// Character traits of the two widths: unsigned value and upper case.
inline unsigned code(char c) { return static_cast<unsigned char>(c); }
inline unsigned code(vxchar c) { return c; }
inline unsigned upper(char c) { return caseTables().upper[static_cast<unsigned char>(c)]; }
inline unsigned upper(vxchar c) { return VXCharUpper(c); }
// The case-aware comparisons below go through these two: a nonzero sensitive compares raw codes, 0
// compares upper case. The 8-bit form yields unsigned values, so 0xE0 ranks above 'z' rather than
// below it as a negative char would.
inline unsigned folded(char c, int sensitive) { return sensitive ? code(c) : upper(c); }
inline unsigned folded(vxchar c, int sensitive) { return sensitive ? code(c) : upper(c); }

template <class C>
unsigned length(const C* s) {
  unsigned n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

// The terminator is never a member of a set, so a loop that runs until a set character must test
// for the end of the text itself.
template <class C>
bool inSet(const C* set, C c) {
  if (!set) return false;  // no set: nothing stops or is skipped
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

template <class C>
const C* emptyIfNull(const C* s) {
  static const C empty[1] = {0};
  return s ? s : empty;
}

template <class C>
const C* findFirstChar(const C* text, C ch) {
  // A search for the terminator gives null, unlike strchr, which would return the end of the text.
  if (!text || !ch) return nullptr;
  for (; *text; ++text)
    if (*text == ch) return text;
  return nullptr;
}

template <class C>
const C* findRevChar(const C* text, C ch) {
  const C* found = nullptr;
  if (!text || !ch) return nullptr;
  for (; *text; ++text)
    if (*text == ch) found = text;
  return found;
}

template <class C>
const C* findFirstCharSet(const C* text, const C* set) {
  if (!text) return nullptr;
  for (; *text; ++text)
    if (inSet(set, *text)) return text;
  return nullptr;
}

template <class C>
const C* findRevCharSet(const C* text, const C* set) {
  const C* found = nullptr;
  if (!text) return nullptr;
  for (; *text; ++text)
    if (inSet(set, *text)) found = text;
  return found;
}

template <class C>
const C* skip(const C* set, const C* text) {
  // Both pointers are read at once, so neither may be null here, unlike in the searches above.
  // Text made up wholly of set characters returns its end, not null.
  if (!*text || !*set) return text;
  while (*text && inSet(set, *text)) ++text;
  return text;
}

// Compacts the text in place; out never runs ahead of in, so no second buffer is needed. "a-b-c"
// with the set "-" becomes "abc", and a null set leaves the text as it was.
template <class C>
void removeSymbols(C* text, const C* set) {
  if (!text) return;
  C* out = text;
  for (const C* in = text; *in; ++in)
    if (!inSet(set, *in)) *out++ = *in;
  *out = 0;
}

template <class C>
bool lineEnd(C c) {
  return c == 0 || c == '\r' || c == '\n';
}

// Looks for the prefix at every position of the first line and returns the place just after it:
// "len=" in "x len=5" gives "5". A match cannot begin on a later line. Neither pointer may be
// null.
template <class C>
const C* getByPrefix(const C* prefix, const C* text) {
  if (!*prefix) return text;
  for (const C* start = text; !lineEnd(*start); ++start) {
    // A nonzero prefix character never equals the terminator, so the comparison stops at the end
    // of the text without reading past it.
    unsigned i = 0;
    while (prefix[i] && start[i] == prefix[i]) ++i;
    if (!prefix[i]) return start + i;
  }
  return nullptr;
}

// Returns the position after the match, not its start: "bc" in "abcd" gives "d". A match at the
// very end gives a pointer to the terminator, so callers must tell "found" by a non-null pointer
// and not by remaining text.
template <class C>
const C* findStr(const C* text, const C* pattern, int sensitive) {
  if (!*pattern) return text;
  for (const C* start = text; *start; ++start) {
    unsigned i = 0;
    while (pattern[i] && start[i] && folded(start[i], sensitive) == folded(pattern[i], sensitive)) ++i;
    if (!pattern[i]) return start + i;
  }
  return nullptr;
}

// Tests for an exact prefix and reports through count how far it looked. A match gives the prefix
// length, so a null or empty prefix matches with 0. A null text returns 0 before count is written.
template <class C>
int strStartTest(const C* text, const C* prefix, unsigned* count) {
  if (!text) return 0;
  prefix = emptyIfNull(prefix);
  unsigned i = 0;
  int result = 0;
  for (;; ++i) {
    if (!prefix[i]) {
      result = 1;
      break;
    }
    if (!text[i]) break;
    if (text[i] != prefix[i]) {
      // The differing character is counted too: "abc" against "abx" gives 3, while "ab", which
      // ends first, gives 2.
      ++i;
      break;
    }
  }
  if (count) *count = i;
  return result;
}

// Compares two texts up to their first stop character or end, whichever comes first: "abc,1" and
// "abc,2" with the stop set "," are equal. The text that stops earlier is the smaller one, so "ab"
// ranks below "abc". A null stop set compares the whole texts.
template <class C>
int stringCompareStop(const C* a, const C* b, int sensitive, const C* stop) {
  a = emptyIfNull(a);
  b = emptyIfNull(b);
  for (unsigned i = 0;; ++i) {
    bool aStop = !a[i] || inSet(stop, a[i]);
    bool bStop = !b[i] || inSet(stop, b[i]);
    if (aStop || bStop) return aStop && bStop ? 0 : (aStop ? -1 : 1);
    unsigned ca = folded(a[i], sensitive), cb = folded(b[i], sensitive);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
}

// Compares whole texts and reports the number of equal leading characters: "abc" against "abd"
// gives -1 with 2 matched.
template <class C>
int stringCompareMatched(const C* a, const C* b, int sensitive, unsigned* matched) {
  a = emptyIfNull(a);
  b = emptyIfNull(b);
  unsigned i = 0;
  int result = 0;
  for (;; ++i) {
    // Testing the end of b first makes two texts that end together equal and a longer a greater. A
    // shorter a needs no test of its own: its terminator differs from b's character and ranks
    // below it.
    if (!b[i]) {
      result = a[i] ? 1 : 0;
      break;
    }
    unsigned ca = folded(a[i], sensitive), cb = folded(b[i], sensitive);
    if (ca != cb) {
      result = ca < cb ? -1 : 1;
      break;
    }
  }
  if (matched) *matched = i;
  return result;
}

// Measures the token at text and returns the start of the next one. With the separators ", " the
// text "ab, cd" gives length 2 and returns "cd". When no token follows, the result is null and
// length runs to the end of the text, trailing separators included, so "ab, " gives 4.
template <class C>
const C* getNextToken(const C* separators, const C* text, unsigned* length, const C** separator) {
  if (!text) return nullptr;
  unsigned n = 0;
  while (text[n] && !inSet(separators, text[n])) ++n;
  // The pointer handed back points into the separators string, not into the text. It is left
  // unwritten when the token runs to the end of the text, so the caller should give it a value
  // first.
  if (text[n] && separator) *separator = findFirstChar(separators, text[n]);
  const C* next = text + n;
  while (*next && inSet(separators, *next)) ++next;
  if (length) *length = *next ? n : static_cast<unsigned>(next - text);
  return *next ? next : nullptr;
}

inline bool isBlank(unsigned c) { return c == ' ' || c == '\t'; }
// A coarse outer test: it lets through everything from tab to '9', including '+', '/' and line
// breaks. The number readers reject those with their own later checks, so both tests are needed.
inline bool endsNumber(unsigned c) { return c < 9 || c > '9'; }

// countZeroAsStart: the 16-bit form counts a number as started at its first
// digit; the 8-bit form only once the value is not 0, so '0 5' reads as 5
// there. Callers rely on both behaviours.
template <class C>
vxlong tokenToLong(const C* text, const C** end, bool countZeroAsStart) {
  // Held unsigned so that a long run of digits wraps instead of overflowing a signed value.
  // Multiplying by sgn, which is 1 or all ones, then gives the value or its negative.
  vxulong value = 0, sgn = 1;
  bool started = false;
  const C* p = text;
  for (;; ++p) {
    unsigned c = code(*p);
    if (endsNumber(c)) break;
    if (isBlank(c)) {
      // Blanks before the number are passed over, also between a minus and its digits, so "- 5"
      // reads as -5.
      if (started || (!countZeroAsStart && value != 0)) break;
      continue;
    }
    if (c == '-') {
      if (value != 0) return static_cast<vxlong>(value * sgn);
      sgn = static_cast<vxulong>(-1);
      continue;
    }
    if (c < '0') break;
    value = value * 10 + (c - '0');
    started = countZeroAsStart;
  }
  if (end) *end = p;
  return static_cast<vxlong>(value * sgn);
}

template <class C>
double tokenToDouble(const C* text, const C** end) {
  // Whole and fraction digits are gathered as two integers, and scale counts the fraction's power
  // of ten, so only one division is needed at the end. For "12.5" whole is 12, fraction 5 and
  // scale 10, which gives (5 + 10 * 12) / 10 = 12.5.
  double whole = 0, fraction = 0, sgn = 1, scale = 1, step = 1;
  const C* p = text;
  for (;; ++p) {
    unsigned c = code(*p);
    if (endsNumber(c)) break;
    if (isBlank(c)) {
      if (whole != 0 || fraction != 0) break;
      continue;
    }
    if (c == '-') {
      sgn = -1;
    } else if (c == '.') {
      step = 10;
    } else if (c >= '0') {
      // step is 1 until the '.' is met and 10 afterwards, so it both picks the accumulator and
      // leaves scale at 1 for the whole digits.
      double& acc = step == 1 ? whole : fraction;
      acc = acc * 10 + (c - '0');
      scale *= step;
    } else {
      break;
    }
  }
  if (end) *end = p;
  return (fraction + scale * whole) / scale * sgn;
}

// A real of hundreds of fraction digits reads as NaN (inf / inf); it has no
// map unit and must not reach the integer conversion.
vxlong degreesToMapUnits(double degrees) {
  double units = degrees * 11930464.711111112;
  if (std::isnan(units)) return 0;
  // The limits are tested before the cast because converting an out-of-range double to an integer
  // is undefined. 180 degrees comes to about 2147483648, one more than fits, and becomes
  // 0x7FFFFFFF, while -180 gives INT32_MIN.
  if (units >= 2147483647.0) return 0x7FFFFFFF;
  if (units <= -2147483648.0) return INT32_MIN;
  return static_cast<vxlong>(units);
}

template <class C>
C* uintToStr(unsigned value, unsigned radix, C* buffer, unsigned* length) {
  // Room for the longest case, 32 binary digits. Digits come out lowest first and are reversed
  // into buffer, which the caller must size for them and a terminator: 26 in radix 16 is gathered
  // as 'A', '1' and written as "1A".
  C digits[33];
  unsigned n = 0;
  // Radix 0 would divide by zero and radix 1 would never finish, so both give an empty text. The
  // do loop writes one digit even for the value 0.
  if (radix >= 2) {
    do {
      unsigned d = value % radix;
      digits[n++] = static_cast<C>(d < 10 ? '0' + d : 'A' + d - 10);
      value /= radix;
    } while (value);
  }
  for (unsigned i = 0; i < n; ++i) buffer[i] = digits[n - 1 - i];
  buffer[n] = 0;
  if (length) *length = n;
  return buffer;
}

// Digits are truncated, not rounded, and trailing zero digits dropped; the
// '.' always stays. Values beyond 32 bits clamp instead of wrapping.
template <class C>
C* dblToStr(double value, unsigned decimals, C* buffer, unsigned* length) {
  unsigned n = 0;
  if (std::isnan(value)) value = 0;
  if (value < 0) {
    buffer[n++] = '-';
    value = -value;
  }
  double whole = std::trunc(value);
  // Infinity minus itself is NaN, which must not reach the cast to int below. An infinite value
  // therefore prints with a zero fraction, as "4294967295." after any sign.
  double fraction = std::isfinite(value) ? value - whole : 0;
  unsigned digits = 0;
  uintToStr(whole >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<unsigned>(whole), 10, buffer + n, &digits);
  n += digits;
  buffer[n++] = '.';
  // Marks the end of the text to keep, moved on only by a nonzero digit. 2.5 with three decimals
  // writes "2.500" and is cut to "2.5", while 4 gives "4.". The buffer must have room for all the
  // decimals, even those cut off again.
  unsigned kept = n;
  for (unsigned i = 0; i < decimals; ++i) {
    fraction *= 10;
    int d = static_cast<int>(fraction);
    fraction -= d;
    buffer[n++] = static_cast<C>('0' + d);
    if (d) kept = n;
  }
  buffer[kept] = 0;
  if (length) *length = kept;
  return buffer;
}

template <class C>
void fillRandom(C* text) {
  static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (!text) return;
  // The text's present length decides how many characters are written, so the caller must fill the
  // buffer with nonzero characters and a terminator first. An empty text stays empty.
  for (; *text; ++text) *text = static_cast<C>(kAlphabet[lrand48() % 36]);
}

// Conversion in a given code page: UTF-8 for 65001, otherwise this class's
// single-byte page. Both write a terminator after every unit so that a cut
// result stays a whole, terminated text.
}  // namespace

unsigned cStrProc::GetStrLengthS(const char* s) { return length(s); }
unsigned cStrProc::GetStrLengthU(const vxchar* s) { return length(s); }

// size counts the terminator: with size 4, "hello" is cut to "hel". A null pointer or a size below
// 1 leaves dst untouched.
void cStrProc::CopyStrS(char* dst, const char* src, int size) {
  if (!dst || !src || size < 1) return;
  unsigned n = 0;
  for (; static_cast<int>(n) < size - 1 && src[n]; ++n) dst[n] = src[n];
  dst[n] = 0;
}

void cStrProc::CopyStrU(vxchar* dst, const vxchar* src, int size) { CopyNStrU(dst, src, 0x7FFFFFFF, size); }

// size is in bytes while n is in units. Two bytes are kept for the terminator, so a size of 10
// leaves room for (10 - 2) / 2 = 4 units. A size of 2 or 3, or an n of 0 or less, writes the
// terminator alone; a size below 2 writes nothing.
void cStrProc::CopyNStrU(vxchar* dst, const vxchar* src, int n, int size) {
  if (!dst || !src || size < 2) return;
  int room = size < 4 ? 0 : (size - 2) / 2;
  int limit = n < room ? n : room;
  int i = 0;
  for (; i < limit && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
}

vxchar* cStrProc::InsertSymbolU(vxchar* text, unsigned pos, vxchar ch) {
  if (!text) return nullptr;
  unsigned len = length(text);
  // A position at or beyond the end changes nothing, so this cannot append.
  if (pos >= len) return text;
  // The tail moves with its terminator, and the caller's buffer must have room for one more unit.
  // For "abd" with pos 2, two units move up and 'c' takes the gap. The ranges overlap, which
  // memcpy would not allow.
  std::memmove(text + pos + 1, text + pos, (len - pos + 1) * sizeof(vxchar));
  text[pos] = ch;
  return text;
}

const char* cStrProc::FindFirstCharS(const char* t, char c) { return findFirstChar(t, c); }
const vxchar* cStrProc::FindFirstCharU(const vxchar* t, vxchar c) { return findFirstChar(t, c); }
const char* cStrProc::FindRevCharS(const char* t, char c) { return findRevChar(t, c); }
const vxchar* cStrProc::FindRevCharU(const vxchar* t, vxchar c) { return findRevChar(t, c); }
const char* cStrProc::FindFirstCharSetS(const char* t, const char* s) { return findFirstCharSet(t, s); }
const vxchar* cStrProc::FindFirstCharSetU(const vxchar* t, const vxchar* s) { return findFirstCharSet(t, s); }
const char* cStrProc::FindRevCharSetS(const char* t, const char* s) { return findRevCharSet(t, s); }
const vxchar* cStrProc::FindRevCharSetU(const vxchar* t, const vxchar* s) { return findRevCharSet(t, s); }
const char* cStrProc::SkipS(const char* set, const char* text) { return skip(set, text); }
const vxchar* cStrProc::SkipW(const vxchar* set, const vxchar* text) { return skip(set, text); }
void cStrProc::RemoveSymbolsS(char* text, const char* set) { removeSymbols(text, set); }
vxchar* cStrProc::RemoveSymbolsU(vxchar* text, const vxchar* set) {
  removeSymbols(text, set);
  return text;
}
const char* cStrProc::GetByPrefixS(const char* p, const char* t) { return getByPrefix(p, t); }
const vxchar* cStrProc::GetByPrefixU(const vxchar* p, const vxchar* t) { return getByPrefix(p, t); }
const char* cStrProc::FindStrS(const char* t, const char* p, int s) { return findStr(t, p, s); }
const vxchar* cStrProc::FindStrU(const vxchar* t, const vxchar* p, int s) { return findStr(t, p, s); }

int cStrProc::StrStartTestS(const char* t, const char* p, unsigned* c) { return strStartTest(t, p, c); }
int cStrProc::StrStartTestU(const vxchar* t, const vxchar* p, unsigned* c) { return strStartTest(t, p, c); }

namespace {
template <class C>
int strStartTestSens(const C* text, const C* prefix, int sensitive) {
  // An empty or null prefix fails here, while strStartTest accepts it; the two cannot be swapped
  // without checking the callers.
  if (!prefix || !*prefix) return 0;
  text = emptyIfNull(text);
  for (unsigned i = 0; prefix[i]; ++i)
    if (!text[i] || folded(text[i], sensitive) != folded(prefix[i], sensitive)) return 0;
  return 1;
}
}  // namespace

int cStrProc::StrStartTestSensS(const char* text, const char* prefix, int sensitive) {
  return strStartTestSens(text, prefix, sensitive);
}
int cStrProc::StrStartTestSensU(const vxchar* text, const vxchar* prefix, int sensitive) {
  return strStartTestSens(text, prefix, sensitive);
}

// Tests for a prefix ignoring case and passing over the characters of skipSet in the text: "12-34"
// starts with "123" when the set is "-".
int cStrProc::StrStartTestSkipU(const vxchar* text, const vxchar* prefix, const vxchar* skipSet) {
  if (!prefix || !*prefix) return 0;
  text = emptyIfNull(text);
  for (unsigned j = 0; prefix[j]; ++text) {
    if (!*text) return 0;
    vxchar up = VXCharUpper(*text);
    // The set is matched against the upper-case character, so letters in it must be capitals. The
    // prefix is not filtered, so one that holds a skipped character cannot match.
    if (inSet(skipSet, up)) continue;
    if (up != VXCharUpper(prefix[j++])) return 0;
  }
  return 1;
}

// These overloads differ only in the type of the fourth argument, so an untyped null there does
// not pick one.
int cStrProc::StringCompareS(const char* a, const char* b, int s, const char* stop) {
  return stringCompareStop(a, b, s, stop);
}
int cStrProc::StringCompareW(const vxchar* a, const vxchar* b, int s, const vxchar* stop) {
  return stringCompareStop(a, b, s, stop);
}
int cStrProc::StringCompareS(const char* a, const char* b, int s, unsigned* m) {
  return stringCompareMatched(a, b, s, m);
}
int cStrProc::StringCompareW(const vxchar* a, const vxchar* b, int s, unsigned* m) {
  return stringCompareMatched(a, b, s, m);
}

int cStrProc::StringCompareSkipW(const vxchar* a, const vxchar* b, const vxchar* skipSet, unsigned* matched) {
  a = emptyIfNull(a);
  b = emptyIfNull(b);
  unsigned j = 0;
  int result = 0;
  for (;;) {
    // The end of b is tested before any skipping, so a skipped character left over in a still
    // counts: "ab-" against "ab" with the set "-" gives 1.
    if (!b[j]) {
      result = *a ? 1 : 0;
      break;
    }
    if (!*a) {
      result = -1;
      break;
    }
    unsigned ca = VXCharUpper(*a++);
    if (inSet(skipSet, static_cast<vxchar>(ca))) continue;
    unsigned cb = VXCharUpper(b[j]);
    if (ca != cb) {
      result = ca < cb ? -1 : 1;
      break;
    }
    // j moves only on a match, so matched counts characters of b and leaves out those skipped in
    // a.
    ++j;
  }
  if (matched) *matched = j;
  return result;
}

const char* cStrProc::GetNextTokenS(const char* seps, const char* text, unsigned* len, const char** sep) {
  return getNextToken(seps, text, len, sep);
}
const vxchar* cStrProc::GetNextTokenW(const vxchar* seps, const vxchar* text, unsigned* len,
                                      const vxchar** sep) {
  return getNextToken(seps, text, len, sep);
}

vxlong cStrProc::TokenToLongS(const char* t, const char** e) { return tokenToLong(t, e, false); }
vxlong cStrProc::TokenToLongU(const vxchar* t, const vxchar** e) { return tokenToLong(t, e, true); }

// Reads "0b" and binary digits after optional blanks: "0b101" gives 5. *end tells the outcomes
// apart: it stays at text when there is no leading 0, stands after the 0 when no 'b' follows, and
// otherwise after the last binary digit.
vxlong cStrProc::BinTokenToLongU(const vxchar* text, const vxchar** end) {
  if (end) *end = text;
  const vxchar* p = text;
  while (isBlank(*p)) ++p;
  if (*p != '0') return 0;
  ++p;
  if (*p != 'b' && *p != 'B') {
    if (end) *end = p;
    return 0;
  }
  vxulong value = 0;
  for (++p; *p == '0' || *p == '1'; ++p) value = value * 2 + (*p - '0');
  if (end) *end = p;
  return static_cast<vxlong>(value);
}

// A leading '0' without 'x' is read as an ordinary digit, so '0A' gives 10.
vxlong cStrProc::HexTokenToLongU(const vxchar* text, const vxchar** end) {
  const vxchar* p = text;
  while (isBlank(*p)) ++p;
  // p[1] is read only after p[0] proved to be '0', so an empty text is not read past its
  // terminator.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
  vxulong value = 0;
  for (;; ++p) {
    unsigned c = *p, d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    value = value * 16 + d;
  }
  if (end) *end = p;
  return static_cast<vxlong>(value);
}

double cStrProc::TokenToDoubleS(const char* t, const char** e) { return tokenToDouble(t, e); }
double cStrProc::TokenToDoubleU(const vxchar* t, const vxchar** e) { return tokenToDouble(t, e); }
vxlong cStrProc::TokenToNormGeoS(const char* t, const char** e) { return degreesToMapUnits(tokenToDouble(t, e)); }
vxlong cStrProc::TokenToNormGeoU(const vxchar* t, const vxchar** e) {
  return degreesToMapUnits(tokenToDouble(t, e));
}

// Returns 1 for digits without a dot, 3 with a dot and 4 for anything else, null and empty text
// included. Only the counts are checked, not the positions: "-12" gives 1, "1.5" gives 3, and "5-"
// gives 1 as well.
int cStrProc::IsNumerical(const vxchar* text) {
  unsigned signs = 0, dots = 0, digits = 0;
  for (text = emptyIfNull(text); *text; ++text) {
    vxchar c = *text;
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '+' || c == '-') ++signs;
    else if (c == '.') ++dots;
    else return 4;
    if (signs > 1 || dots > 1) return 4;
  }
  if (!digits) return 4;
  return dots ? 3 : 1;
}

char* cStrProc::UIntToStrS(unsigned v, unsigned r, char* b, unsigned* l) { return uintToStr(v, r, b, l); }
vxchar* cStrProc::UIntToStrW(unsigned v, unsigned r, vxchar* b, unsigned* l) { return uintToStr(v, r, b, l); }
char* cStrProc::DblToStrS(double v, unsigned d, char* b, unsigned* l) { return dblToStr(v, d, b, l); }
vxchar* cStrProc::DblToStrW(double v, unsigned d, vxchar* b, unsigned* l) { return dblToStr(v, d, b, l); }

// The output is always terminated: when not every unit fits, the whole
// units that fit before the last byte are written and the result is 0.
int cStrProc::FillHexValues(const vxchar* text, char* out, int size) {
  static const char kHex[] = "0123456789ABCDEF";
  // Six bytes hold one group and the terminator; below that the result is 0 and out is not
  // touched.
  if (size < 6) return 0;
  uint64_t len = length(text);
  uint64_t units = len;
  int result = 1;
  // Each unit takes five bytes, four hex digits and a space, so 'A' becomes "0041 ". Three units
  // need 16 bytes; with a size of 12 only (12 - 1) / 5 = 2 are written. The sums are 64-bit so
  // that 5 * len cannot wrap.
  if (static_cast<uint64_t>(size) < 5 * len + 1) {
    units = (static_cast<uint64_t>(size) - 1) / 5;
    result = 0;
  }
  char* o = out;
  for (uint64_t i = 0; i < units; ++i) {
    unsigned c = text[i];
    for (int shift = 12; shift >= 0; shift -= 4) *o++ = kHex[(c >> shift) & 0xF];
    *o++ = ' ';
  }
  *o = 0;
  return result;
}

char cStrProc::SmallToCapitalCharS(char c) { return static_cast<char>(caseTables().upper[code(c)]); }
char cStrProc::CapitalToSmallCharS(char c) { return static_cast<char>(caseTables().lower[code(c)]); }
char* cStrProc::SmallToCapitalStrS(char* text) {
  for (char* p = text; p && *p; ++p) *p = SmallToCapitalCharS(*p);
  return text;
}
char* cStrProc::CapitalToSmallStrS(char* text) {
  for (char* p = text; p && *p; ++p) *p = CapitalToSmallCharS(*p);
  return text;
}
vxchar cStrProc::SmallToCapitalCharW(vxchar c) { return VXCharUpper(c); }
vxchar cStrProc::CapitalToSmallCharW(vxchar c) { return VXCharLower(c); }
vxchar* cStrProc::SmallToCapitalStrW(vxchar* text) { return text ? VXCharUpper(text) : text; }
vxchar* cStrProc::CapitalToSmallStrW(vxchar* text) { return text ? VXCharLower(text) : text; }

// Knows fewer signs than the free ToUnicode of code_page.h: byte 0xB3 stays 0x00B3 here but
// becomes 0x0456 there. Text should go both ways through the same pair of functions.
vxchar cStrProc::ToUnicode(char c) {
  unsigned b = code(c);
  if (b >= 0xC0) return static_cast<vxchar>(0x410 + b - 0xC0);
  switch (b) {
    case 0xA8: return 0x401;
    case 0xB8: return 0x451;
    case 0xB9: return 0x2116;
    case 0x85: return 0x2026;
    default: return static_cast<vxchar>(b);
  }
}

// A unit outside the cases keeps its low byte, so 0x0456 becomes 0x56, the letter 'V'.
char cStrProc::FromUnicode(vxchar c) {
  if (c >= 0x410 && c <= 0x44F) return static_cast<char>(0xC0 + c - 0x410);
  switch (c) {
    case 0x401: return static_cast<char>(0xA8);
    case 0x451: return static_cast<char>(0xB8);
    case 0x2116: return static_cast<char>(0xB9);
    case 0x2026: return static_cast<char>(0x85);
    default: return static_cast<char>(c & 0xFF);
  }
}

vxchar* cStrProc::ToUnicode(vxchar* dst, const char* src) {
  unsigned i = 0;
  // Inside the class this name means the member above, not the free function. dst needs room for
  // the terminator too.
  for (; src[i]; ++i) dst[i] = ToUnicode(src[i]);
  dst[i] = 0;
  return dst;
}

char* cStrProc::FromUnicode(char* dst, const vxchar* src) {
  unsigned i = 0;
  for (; src[i]; ++i) dst[i] = FromUnicode(src[i]);
  dst[i] = 0;
  return dst;
}

char* cStrProc::WCharsToChars(unsigned cp, const vxchar* text, char* out, unsigned size) {
  // The size is passed on as an int, so it is capped to keep a large one from turning negative.
  // The call's own result is dropped; the caller gets out back either way.
  Wide2Char(cp, 0, text, -1, out, static_cast<int>(size > 0x7FFFFFFFu ? 0x7FFFFFFFu : size));
  return out;
}
vxchar* cStrProc::CharsToWChars(unsigned cp, const char* text, vxchar* out, unsigned size) {
  Char2Wide(cp, 0, text, -1, out, static_cast<int>(size > 0x7FFFFFFFu ? 0x7FFFFFFFu : size));
  return out;
}

void cStrProc::FillRandom(vxchar* text) { fillRandom(text); }
void cStrProc::FillRandom(char* text) { fillRandom(text); }
