// cStrProc: static text routines over zero-terminated 8-bit (suffix S) and
// 16-bit (suffix U, W, T or none) texts: bounded copies, searches, prefix
// tests, comparisons, token walking, number parsing and formatting.
// Foundation layer.
#pragma once

#include "foundation/vx_types.h"

class cStrProc {
 public:
  // Lengths, copies, insertion.
  static unsigned GetStrLengthS(const char* s);
  static unsigned GetStrLengthU(const vxchar* s);
  static unsigned GetStrLength(const vxchar* s) { return GetStrLengthU(s); }
  // size counts bytes of the destination for both widths.
  static void CopyStrS(char* dst, const char* src, int size);
  static void CopyStrU(vxchar* dst, const vxchar* src, int size);
  static void CopyStr(vxchar* dst, const vxchar* src, int size) { CopyStrU(dst, src, size); }
  static void CopyNStrU(vxchar* dst, const vxchar* src, int n, int size);
  static vxchar* InsertSymbolU(vxchar* text, unsigned pos, vxchar ch);

  // Character and set searches.
  static const char* FindFirstCharS(const char* text, char ch);
  static const vxchar* FindFirstCharU(const vxchar* text, vxchar ch);
  static const vxchar* FindFirstChar(const vxchar* text, vxchar ch) { return FindFirstCharU(text, ch); }
  static const char* FindRevCharS(const char* text, char ch);
  static const vxchar* FindRevCharU(const vxchar* text, vxchar ch);
  static const vxchar* FindRevChar(const vxchar* text, vxchar ch) { return FindRevCharU(text, ch); }
  static const char* FindFirstCharSetS(const char* text, const char* set);
  static const vxchar* FindFirstCharSetU(const vxchar* text, const vxchar* set);
  static const vxchar* FindFirstCharSet(const vxchar* text, const vxchar* set) { return FindFirstCharSetU(text, set); }
  static const char* FindRevCharSetS(const char* text, const char* set);
  static const vxchar* FindRevCharSetU(const vxchar* text, const vxchar* set);
  static const vxchar* FindRevCharSet(const vxchar* text, const vxchar* set) { return FindRevCharSetU(text, set); }
  static const char* SkipS(const char* set, const char* text);
  static const vxchar* SkipW(const vxchar* set, const vxchar* text);
  static void RemoveSymbolsS(char* text, const char* set);
  static vxchar* RemoveSymbolsU(vxchar* text, const vxchar* set);
  static vxchar* RemoveSymbols(vxchar* text, const vxchar* set) { return RemoveSymbolsU(text, set); }
  static const char* GetByPrefixS(const char* prefix, const char* text);
  static const vxchar* GetByPrefixU(const vxchar* prefix, const vxchar* text);
  static const char* FindStrS(const char* text, const char* pattern, int sensitive);
  static const vxchar* FindStrU(const vxchar* text, const vxchar* pattern, int sensitive);
  static const vxchar* FindStr(const vxchar* text, const vxchar* pattern, int sensitive) {
    return FindStrU(text, pattern, sensitive);
  }

  // Prefix tests.
  static int StrStartTestS(const char* text, const char* prefix, unsigned* count);
  static int StrStartTestU(const vxchar* text, const vxchar* prefix, unsigned* count);
  // The 8-bit form answers exactly like the 16-bit one.
  static int StrStartTestSensS(const char* text, const char* prefix, int sensitive);
  static int StrStartTestSensU(const vxchar* text, const vxchar* prefix, int sensitive);
  static int StrStartTestSkipU(const vxchar* text, const vxchar* prefix, const vxchar* skip);

  // Comparisons: -1, 0 or 1; a null text counts as empty.
  static int StringCompareS(const char* a, const char* b, int sensitive, const char* stop);
  static int StringCompareW(const vxchar* a, const vxchar* b, int sensitive, const vxchar* stop);
  static int StringCompare(const vxchar* a, const vxchar* b, int sensitive, const vxchar* stop) {
    return StringCompareW(a, b, sensitive, stop);
  }
  static int StringCompareS(const char* a, const char* b, int sensitive, unsigned* matched);
  static int StringCompareW(const vxchar* a, const vxchar* b, int sensitive, unsigned* matched);
  static int StringCompareSkipW(const vxchar* a, const vxchar* b, const vxchar* skip, unsigned* matched);

  // Tokens and numbers.
  static const char* GetNextTokenS(const char* separators, const char* text, unsigned* length,
                                   const char** separator);
  static const vxchar* GetNextTokenW(const vxchar* separators, const vxchar* text, unsigned* length,
                                     const vxchar** separator);
  static vxlong TokenToLongS(const char* text, const char** end);
  static vxlong TokenToLongU(const vxchar* text, const vxchar** end);
  static vxlong BinTokenToLongU(const vxchar* text, const vxchar** end);
  static vxlong HexTokenToLongU(const vxchar* text, const vxchar** end);
  static double TokenToDoubleS(const char* text, const char** end);
  static double TokenToDoubleU(const vxchar* text, const vxchar** end);
  static vxlong TokenToNormGeoS(const char* text, const char** end);
  static vxlong TokenToNormGeoU(const vxchar* text, const vxchar** end);
  // 1 for an integer, 3 for a real, 4 for anything else.
  static int IsNumerical(const vxchar* text);
  // buffer: room for 33 characters.
  static char* UIntToStrS(unsigned value, unsigned radix, char* buffer, unsigned* length);
  static vxchar* UIntToStrW(unsigned value, unsigned radix, vxchar* buffer, unsigned* length);
  // buffer: room for 12 + decimals characters.
  static char* DblToStrS(double value, unsigned decimals, char* buffer, unsigned* length);
  static vxchar* DblToStrW(double value, unsigned decimals, vxchar* buffer, unsigned* length);
  static int FillHexValues(const vxchar* text, char* out, int size);

  // Case: Windows-1251 tables for bytes, VXCharUpper/VXCharLower for units.
  static char SmallToCapitalCharS(char c);
  static char CapitalToSmallCharS(char c);
  static char* SmallToCapitalStrS(char* text);
  static char* CapitalToSmallStrS(char* text);
  static vxchar SmallToCapitalCharW(vxchar c);
  static vxchar SmallToCapitalCharT(vxchar c) { return SmallToCapitalCharW(c); }
  static vxchar CapitalToSmallCharW(vxchar c);
  static vxchar CapitalToSmallCharT(vxchar c) { return CapitalToSmallCharW(c); }
  static vxchar* SmallToCapitalStrW(vxchar* text);
  static vxchar* SmallToCapitalStrT(vxchar* text) { return SmallToCapitalStrW(text); }
  static vxchar* CapitalToSmallStrW(vxchar* text);
  static vxchar* CapitalToSmallStrT(vxchar* text) { return CapitalToSmallStrW(text); }

  // This class's own single-byte code page (smaller than the program's
  // default one: the Ukrainian letters map to themselves here).
  static vxchar ToUnicode(char c);
  static char FromUnicode(vxchar c);
  static vxchar* ToUnicode(vxchar* dst, const char* src);
  static char* FromUnicode(char* dst, const vxchar* src);
  // Conversions in a given code page (65001 = UTF-8); size counts bytes/units.
  static char* WCharsToChars(unsigned codepage, const vxchar* text, char* out, unsigned size);
  static vxchar* CharsToWChars(unsigned codepage, const char* text, vxchar* out, unsigned size);

  // Replace every character up to the terminator by a random one of 0-9A-Z.
  static void FillRandom(vxchar* text);
  static void FillRandom(char* text);
};
