// VXString: the program's string of 16-bit units over the program allocator,
// with its searches, splitting, trimming, case-insensitive comparison,
// formatting through the own wide print, and its UTF-16 file form.
// Foundation layer.
#pragma once

#include <cstdarg>
#include <string>

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

typedef std::basic_string<vxchar, std::char_traits<vxchar>, vx_allocator<vxchar>> vx_wstring;

// The standard string operations (length, indexing, append, comparison and
// the ordering used by maps) apply to a VXString directly. Its text never
// holds the unit 0: every source is taken up to its first 0.
class VXString : public vx_wstring {
 public:
  VXString() = default;
  VXString(const vxchar* text);
  VXString(const vx_wstring& text);
  VXString(const VXString& other) = default;
  VXString(VXString&& other) noexcept = default;

  VXString& operator=(const VXString& other);
  VXString& operator=(VXString&& other) noexcept = default;
  VXString& operator=(const vxchar* text);
  void Assign(const VXString& other);
  void Assign(const vxchar* text);
  void Assign(const char* text);

  VXString operator+(const VXString& other) const;
  VXString operator+(const vxchar* text) const;
  VXString operator+(const char* text) const;
  bool operator==(const vxchar* text) const;
  bool operator==(const VXString& other) const { return compare(other) == 0; }
  bool operator!=(const VXString& other) const { return compare(other) != 0; }
  bool operator!=(const vxchar* text) const { return !(*this == text); }

  vx_wstring GetWString() const { return *this; }
  std::string GetAString() const;

  int Find(vxchar ch, int start = 0) const;
  int Find(const vxchar* text, int start = 0) const;
  int ReverseFind(vxchar ch, int start = -1) const;
  int ReverseFind(const vxchar* text, int start = -1) const;
  int CompareNoCase(const vxchar* text) const;
  static int CompareNoCase(const vxchar* a, const vxchar* b);

  VXString Left(int n) const;
  VXString Mid(int start) const;
  VXString Mid(int start, int count) const;
  VXString Right(int n) const;

  int Replace(vxchar old_ch, vxchar new_ch);
  int Replace(const vxchar* old_text, const vxchar* new_text);
  int Remove(vxchar ch);
  void TrimLeft();
  void TrimRight();
  void Trim();
  void MakeLower();
  void MakeUpper();
  VXString LowerCase() const;
  VXString UpperCase() const;

  // Formats into a 4096-unit buffer: results longer than 4095 units are cut.
  void Format(const vxchar* format, ...);
  void FormatV(const vxchar* format, va_list args);

  VXString Tokenize(const vxchar* delimiters, int& pos) const;
  int SplitString(const vxchar* separator, vx_vector<VXString>& parts) const;
  int SplitString(const vxchar* separator, VXString& left, VXString& right) const;

  // File form: FF FE, then the units little-endian, no terminator.
  int SaveToFile(const vxchar* path) const;
  int LoadFromFile(const vxchar* path);

 private:
  int Length() const { return static_cast<int>(size()); }
};

std::string narrow(const vx_wstring& text);
vx_wstring widen(const std::string& text);
vx_wstring froma(const std::string& text);
void lowercase(VXString& text);
void uppercase(VXString& text);

VXString ExtractFilePath(const vxchar* path, vxchar separator);
VXString ExtractFileExt(const vxchar* path, vxchar separator);
VXString ExtractFileNameWithExt(const vxchar* path, vxchar separator);
VXString ExtractFileName(const vxchar* path, vxchar separator, vxchar extension_mark);
