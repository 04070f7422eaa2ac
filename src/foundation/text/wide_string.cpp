#include "foundation/text/wide_string.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation/memory/memory_boundary.h"
#include "foundation/text/code_page.h"
#include "foundation/storage/durable_file.h"
#include "foundation/text/text_case.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_printf.h"

namespace {

size_t UnitLength(const vxchar* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

bool IsBlank(vxchar c) { return c == u' ' || c == u'\t'; }

bool InSet(const vxchar* set, vxchar c) {
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

const size_t kFormatUnits = 4096;

}  // namespace

VXString::VXString(const vxchar* text) {
  if (text) vx_wstring::assign(text, UnitLength(text));
}

VXString::VXString(const vx_wstring& text) : vx_wstring(text.c_str(), UnitLength(text.c_str())) {}

VXString& VXString::operator=(const VXString& other) {
  Assign(other);
  return *this;
}

VXString& VXString::operator=(const vxchar* text) {
  if (!text) {
    clear();
  } else if (text != c_str()) {
    vx_wstring::assign(text, UnitLength(text));
  }
  return *this;
}

void VXString::Assign(const VXString& other) {
  if (compare(other) != 0) vx_wstring::assign(other);
}

void VXString::Assign(const vxchar* text) {
  if (text && text != c_str()) vx_wstring::assign(text, UnitLength(text));
}

void VXString::Assign(const char* text) {
  if (text) *this = VXString(froma(text));
}

VXString VXString::operator+(const VXString& other) const {
  VXString sum(*this);
  sum.append(other);
  return sum;
}

VXString VXString::operator+(const vxchar* text) const {
  VXString sum(*this);
  if (text) sum.append(text, UnitLength(text));
  return sum;
}

VXString VXString::operator+(const char* text) const {
  VXString sum(*this);
  if (text) sum.append(VXString(froma(text)));
  return sum;
}

bool VXString::operator==(const vxchar* text) const {
  if (!text) return empty();
  return compare(0, npos, text, UnitLength(text)) == 0;
}

std::string VXString::GetAString() const { return narrow(*this); }

int VXString::Find(vxchar ch, int start) const {
  if (start < 0 || start >= Length()) return -1;
  size_type p = find(ch, static_cast<size_type>(start));
  return p == npos ? -1 : static_cast<int>(p);
}

int VXString::Find(const vxchar* text, int start) const {
  if (start < 0 || !text) return -1;
  if (!*text) return start <= Length() ? start : -1;
  size_type p = find(text, static_cast<size_type>(start));
  return p == npos ? -1 : static_cast<int>(p);
}

int VXString::ReverseFind(vxchar ch, int start) const {
  if (empty()) return -1;
  size_type from = (start < 0 || start >= Length()) ? npos : static_cast<size_type>(start);
  size_type p = rfind(ch, from);
  return p == npos ? -1 : static_cast<int>(p);
}

int VXString::ReverseFind(const vxchar* text, int start) const {
  if (!text) return -1;
  int n = static_cast<int>(UnitLength(text));
  if (n == 0) return start < 0 ? Length() : std::min(start, Length());
  if (n > Length()) return -1;
  size_type from = start < 0 ? npos : static_cast<size_type>(start);
  size_type p = rfind(text, from, static_cast<size_type>(n));
  return p == npos ? -1 : static_cast<int>(p);
}

// Equal units fold alike, so only units that differ are folded.
int VXString::CompareNoCase(const vxchar* text) const {
  const vxchar* a = c_str();
  for (;; ++a, ++text) {
    if (*a == *text) {
      if (!*a) return 0;
      continue;
    }
    vxchar x = VXCharLower(*a);
    vxchar y = VXCharLower(*text);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

int VXString::CompareNoCase(const vxchar* a, const vxchar* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  size_t i = 0;
  for (; a[i] && b[i]; ++i) {
    if (a[i] == b[i]) continue;
    vxchar x = VXCharLower(a[i]);
    vxchar y = VXCharLower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return static_cast<int>(i + UnitLength(a + i)) - static_cast<int>(i + UnitLength(b + i));
}

VXString VXString::Left(int n) const {
  if (n < 0 || n >= Length()) return *this;
  return VXString(substr(0, static_cast<size_type>(n)));
}

VXString VXString::Mid(int start) const {
  return VXString(substr(static_cast<size_type>(start < 0 ? npos : start)));
}

VXString VXString::Mid(int start, int count) const {
  size_type from = static_cast<size_type>(start < 0 ? npos : start);
  return VXString(substr(from, count < 0 ? npos : static_cast<size_type>(count)));
}

VXString VXString::Right(int n) const {
  if (n < 0 || n > Length()) return VXString(substr(npos));
  return VXString(substr(size() - static_cast<size_type>(n)));
}

int VXString::Replace(vxchar old_ch, vxchar new_ch) {
  int count = 0;
  for (vxchar& c : *this) {
    if (c == old_ch) {
      c = new_ch;
      ++count;
    }
  }
  return count;
}

namespace {

// One pass over `source`: the text before a match is final, and only a
// freshly inserted replacement can start a new match together with the text
// after it, so it is held back until no match starts inside it. Such a match
// can only start where a tail of the replacement is a head of the pattern
// (it cannot lie wholly inside: the pattern is not in it), so those offsets
// are found once; with none, the replacement is final at once.
int ReplaceInto(const vx_wstring& source, const vx_wstring& pattern, const vx_wstring& with,
                bool resume_after, vx_wstring* out) {
  const size_t m = pattern.size(), npos = vx_wstring::npos;
  vx_vector<size_t> starts;
  if (!resume_after)
    for (size_t i = with.size() > m ? with.size() - m + 1 : 0; i < with.size(); ++i)
      if (with.compare(i, npos, pattern, 0, with.size() - i) == 0) starts.push_back(i);
  out->reserve(source.size());
  size_t cur = 0;
  int count = 0;
  bool held = false;
  for (;;) {
    if (!held) {
      const size_t q = source.find(pattern, cur);
      if (q == npos) break;
      out->append(source, cur, q - cur);
      cur = q + m;
      ++count;
      if (starts.empty()) *out += with; else held = true;
      continue;
    }
    size_t i = with.size(), take = 0;
    for (size_t at : starts) {
      const size_t in_held = with.size() - at;
      take = m - in_held;
      if (take <= source.size() - cur && source.compare(cur, take, pattern, in_held, take) == 0) {
        i = at;
        break;
      }
    }
    out->append(with, 0, i);
    if (i == with.size()) {
      held = false;
      continue;
    }
    cur += take;
    ++count;
  }
  if (held) *out += with;
  out->append(source, cur, npos);
  return count;
}

}  // namespace

// The search resumes where the last replacement began, so replacing "aa" by
// "a" in "aaaa" gives "a". When that could never end (an empty pattern, or a
// replacement that contains the pattern) it resumes after the inserted text.
// Both texts are copied first: either may point into this string. Out of
// memory, the string keeps its old text.
int VXString::Replace(const vxchar* old_text, const vxchar* new_text) {
  if (!old_text || !*old_text) return 0;
  const vx_wstring pattern(old_text);
  const vx_wstring with(new_text ? new_text : u"");
  vx_wstring out;
  const int count = ReplaceInto(*this, pattern, with, with.find(pattern) != npos, &out);
  swap(out);
  return count;
}

int VXString::Remove(vxchar ch) {
  size_type before = size();
  erase(std::remove(begin(), end(), ch), end());
  return static_cast<int>(before - size());
}

void VXString::TrimLeft() {
  size_type i = 0;
  while (i < size() && IsBlank((*this)[i])) ++i;
  erase(0, i);
}

void VXString::TrimRight() {
  size_type n = size();
  while (n > 0 && IsBlank((*this)[n - 1])) --n;
  erase(n);
}

void VXString::Trim() {
  TrimRight();
  TrimLeft();
}

void VXString::MakeLower() { lowercase(*this); }
void VXString::MakeUpper() { uppercase(*this); }

VXString VXString::LowerCase() const {
  VXString copy(*this);
  copy.MakeLower();
  return copy;
}

VXString VXString::UpperCase() const {
  VXString copy(*this);
  copy.MakeUpper();
  return copy;
}

void VXString::Format(const vxchar* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void VXString::FormatV(const vxchar* format, va_list args) {
  vxchar buffer[kFormatUnits];
  buffer[0] = 0;
  vxvsnwprintf(buffer, kFormatUnits, format, args);
  buffer[kFormatUnits - 1] = 0;
  *this = buffer;
}

VXString VXString::Tokenize(const vxchar* delimiters, int& pos) const {
  if (pos < 0) return VXString();
  size_type start = static_cast<size_type>(pos);
  while (start < size() && InSet(delimiters, (*this)[start])) ++start;
  if (start >= size()) return VXString();
  size_type end = start;
  while (end < size() && !InSet(delimiters, (*this)[end])) ++end;
  pos = static_cast<int>(end);
  return VXString(substr(start, end - start));
}

// An empty separator would never advance: it gives the whole text as the
// only piece.
int VXString::SplitString(const vxchar* separator, vx_vector<VXString>& parts) const {
  parts.clear();
  size_type sep_len = separator ? UnitLength(separator) : 0;
  if (sep_len == 0) {
    if (!empty()) parts.push_back(*this);
    return 1;
  }
  size_type begin = 0;
  for (size_type p = find(separator, 0); p != npos; p = find(separator, begin)) {
    parts.push_back(VXString(substr(begin, p - begin)));
    begin = p + sep_len;
  }
  if (begin < size()) parts.push_back(VXString(substr(begin)));
  return 1;
}

// An empty (or null) separator occurs at 0 both times: both parts are empty.
int VXString::SplitString(const vxchar* separator, VXString& left, VXString& right) const {
  const vx_wstring sep(separator ? separator : u"");
  size_type i = find(sep);
  size_type begin = 0;
  if (i == npos) {
    left.clear();
  } else {
    left = VXString(substr(0, i));
    begin = i + sep.size();
  }
  size_type j = find(sep, begin);
  right = VXString(substr(begin, j == npos ? npos : j - begin));
  return 1;
}

namespace {

// Saved files are replaced through a temporary beside them; a reader that
// finds the temporary without its file deletes it (an unfinished save).
VXString TemporaryOf(const vxchar* path) { return VXString(path) + u".tmp"; }

}  // namespace

// 0 also when the data could not be written, or memory ran out on the way:
// the old file then stays and no temporary is left.
int VXString::SaveToFile(const vxchar* path) const {
  if (!path || !*path) return 0;
  try {
    vx_vector<unsigned char> bytes;
    bytes.reserve(2 + 2 * size());
    bytes.push_back(0xFF);
    bytes.push_back(0xFE);
    for (vxchar c : *this) {
      bytes.push_back(static_cast<unsigned char>(c & 0xFF));
      bytes.push_back(static_cast<unsigned char>(c >> 8));
    }
    const VXString temp = TemporaryOf(path);
    return VxDurableReplace(temp.c_str(), path, bytes.data(), bytes.size()) ? 1 : 0;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
}

namespace {

// The file's units after the two-byte mark, up to the first 0 unit.
bool ReadUnits(FILE* file, vx_wstring* text) {
  vx_vector<unsigned char> bytes;
  unsigned char chunk[4096];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
  if (std::ferror(file)) return false;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    vxchar c = static_cast<vxchar>(bytes[i] | (bytes[i + 1] << 8));
    if (!c) break;
    text->push_back(c);
  }
  return true;
}

}  // namespace

// The first two bytes are taken as the mark without looking at them; a file
// shorter than the mark gives an empty text. On 0 the text is as it was.
int VXString::LoadFromFile(const vxchar* path) {
  if (!path || !*path) return 0;
  FILE* file = nullptr;
  try {
    VxDurableRecover(TemporaryOf(path).c_str(), path);
    file = vxwfopen(path, u"rb");
    if (!file) return 0;
    vx_wstring text;
    const bool read = ReadUnits(file, &text);
    std::fclose(file);
    if (!read) return 0;
    swap(text);
    return 1;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    if (file) std::fclose(file);
    return 0;
  }
}

std::string narrow(const vx_wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (vxchar c : text) {
    if (!c) break;
    out.push_back(FromUnicode(c));
  }
  return out;
}

vx_wstring widen(const std::string& text) {
  vx_wstring out;
  out.reserve(text.size());
  for (char c : text) {
    if (!c) break;
    out.push_back(ToUnicode(c));
  }
  return out;
}

vx_wstring froma(const std::string& text) { return widen(text); }

void lowercase(VXString& text) {
  for (vxchar& c : text) c = VXCharLower(c);
}

void uppercase(VXString& text) {
  for (vxchar& c : text) c = VXCharUpper(c);
}

namespace {

int LastOf(const vxchar* path, vxchar separator) {
  int last = -1;
  for (int i = 0; path[i]; ++i)
    if (path[i] == separator) last = i;
  return last;
}

}  // namespace

VXString ExtractFilePath(const vxchar* path, vxchar separator) {
  VXString text(path);
  int last = LastOf(text.c_str(), separator);
  return last < 0 ? text : text.Left(last);
}

VXString ExtractFileExt(const vxchar* path, vxchar separator) {
  VXString text(path);
  return text.Mid(LastOf(text.c_str(), separator) + 1);
}

VXString ExtractFileNameWithExt(const vxchar* path, vxchar separator) { return ExtractFileExt(path, separator); }

VXString ExtractFileName(const vxchar* path, vxchar separator, vxchar extension_mark) {
  VXString name = ExtractFileNameWithExt(path, separator);
  int mark = LastOf(name.c_str(), extension_mark);
  return mark < 0 ? name : name.Left(mark);
}
