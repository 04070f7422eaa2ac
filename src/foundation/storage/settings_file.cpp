#include "foundation/storage/settings_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "foundation/storage/binary_file.h"
#include "foundation/containers/record_array.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_number.h"
#include "foundation/text/wide_printf.h"
#include "foundation/text/wide_runtime.h"

namespace {

const vxchar kBom = 0xFEFF;
const vxchar kCr = 13;
const vxchar kLf = 10;
const double kMillionths = 1000000.0;

bool IsBlank(vxchar c) { return c == u' ' || c == u'\t'; }

// A value the reader would trim, or one that looks quoted, is written between
// quotes; the reader takes off one quote at each end of a quoted value, so
// blanks at a value's ends come back as they were.
bool NeedsQuotes(const vx_wstring& value) {
  if (value.empty()) return false;
  const bool quoted = value.size() >= 2 && value.front() == u'"' && value.back() == u'"';
  return quoted || IsBlank(value.front()) || IsBlank(value.back());
}

void Unquote(VXString& value) {
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = VXString(value.substr(1, value.size() - 2));
}

// value × 1,000,000 truncated toward zero. Values beyond the 32-bit range are
// clamped (NaN gives 0) so the stored text stays a number the reader accepts.
int ToMillionths(double value) {
  double scaled = std::trunc(value * kMillionths);
  if (std::isnan(scaled)) return 0;
  if (scaled >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (scaled <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(scaled);
}

// A stored real in exponent or decimal form (not millionths, which have
// neither a point nor, unless hexadecimal, an exponent), read exactly.
bool RealOf(const VXString& text, double& out) {
  std::string ascii;
  for (vxchar c : text) {
    if (c > 0x7F) return false;
    ascii.push_back(char(c));
  }
  if (ascii.find_first_of(".eE") == std::string::npos || ascii.find_first_of("xX") != std::string::npos) return false;
  const char* begin = ascii.c_str();
  if (*begin == '+') ++begin;
  const char* end = ascii.c_str() + ascii.size();
  const auto read = std::from_chars(begin, end, out);
  return read.ec == std::errc() && read.ptr == end;
}

// One line of text [begin, end): a key=value entry goes into entries; blank,
// comment ("!") and section ("[") lines are ignored, and so is a damaged line
// without "=" or with an empty key, so that it cannot cost the other settings.
void ParseLine(const vxchar* begin, const vxchar* end, vx_map<VXString, VXString>* entries) {
  while (begin < end && IsBlank(*begin)) ++begin;
  if (begin == end || *begin == u'!' || *begin == u'[') return;
  const vxchar* eq = begin;
  while (eq < end && *eq != u'=') ++eq;
  VXString key(vx_wstring(begin, eq));
  key.Trim();
  if (eq == end || key.empty()) {
    trace("settings line without a key skipped");
    return;
  }
  VXString value(vx_wstring(eq + 1, end));
  value.Trim();
  Unquote(value);
  (*entries)[key] = value;
}

// Lines end at CR LF, LF or a lone CR; the text ends at the first 0 unit.
void ParseText(const vxchar* text, vx_map<VXString, VXString>* entries) {
  while (*text) {
    const vxchar* end = text;
    while (*end && *end != kCr && *end != kLf) ++end;
    ParseLine(text, end, entries);
    if (*end == kCr && end[1] == kLf) ++end;
    text = *end ? end + 1 : end;
  }
}

void DefaultPath(vxchar* out, const vxchar* fileName) {
  size_t n = 0;
  for (; fileName && fileName[n] && n + 1 < CSettingsFile::kPathUnits; ++n) out[n] = fileName[n];
  out[n] = 0;
}

VxSettingsPathHook g_path_hook = DefaultPath;

// False when the text could not be added: the output is then incomplete.
bool AppendText(cMemStruct* out, const vx_wstring& text) {
  return text.empty() || out->add(static_cast<unsigned>(text.size()), nullptr, text.data()) != nullptr;
}

bool AppendValue(cMemStruct* out, const vx_wstring& value) {
  static const vxchar kQuote[] = u"\"";
  if (!NeedsQuotes(value)) return AppendText(out, value);
  return AppendText(out, kQuote) && AppendText(out, value) && AppendText(out, kQuote);
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF);
// false at the first byte that is not, so 8-bit text of another code page is
// not mistaken for it.
bool DecodeUtf8(const unsigned char* in, size_t size, vx_wstring& text) {
  static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  text.clear();
  for (size_t i = 0; i < size;) {
    const unsigned b = in[i];
    const int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || size - i <= size_t(more)) return false;
    uint32_t code = more == 0 ? b : b & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      if ((in[i + k] & 0xC0) != 0x80) return false;
      code = code << 6 | (in[i + k] & 0x3F);
    }
    if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
    if (code >= 0x10000) {
      text.push_back(vxchar(0xD800 + ((code - 0x10000) >> 10)));
      text.push_back(vxchar(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      text.push_back(vxchar(code));
    }
    i += size_t(more) + 1;
  }
  return true;
}

// The units of the file's text. The saver writes UTF-16LE without a mark;
// a mark names UTF-16LE, UTF-16BE or UTF-8, and a file without a mark and
// without a zero byte is 8-bit text (a user's edit), read as UTF-8. False for
// 8-bit text that is no UTF-8: what it means cannot be told.
bool DecodeText(const unsigned char* bytes, size_t size, vx_wstring& text) {
  const bool littleEndian = size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
  const bool bigEndian = size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
  const bool utf8Mark = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
  if (littleEndian || bigEndian || (!utf8Mark && std::memchr(bytes, 0, size))) {
    const size_t from = littleEndian || bigEndian ? 2 : 0;
    text.resize((size - from) / 2);  // a last odd byte is half a unit: dropped
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char* unit = bytes + from + 2 * i;
      text[i] = vxchar(bigEndian ? (unit[0] << 8 | unit[1]) : (unit[1] << 8 | unit[0]));
    }
    return true;
  }
  const size_t from = utf8Mark ? 3 : 0;
  return DecodeUtf8(bytes + from, size - from, text);
}

// The whole file text, ending in a 0 unit; false when any part of it could
// not be added.
bool BuildText(const vx_map<VXString, VXString>& entries, cMemStruct* out) {
  static const vxchar kEquals[] = u"=";
  static const vxchar kLineEnd[] = {kCr, kLf, 0};
  for (const auto& entry : entries) {
    if (!AppendText(out, entry.first) || !AppendText(out, kEquals) || !AppendValue(out, entry.second) ||
        !AppendText(out, kLineEnd))
      return false;
  }
  static const vxchar kEnd[2] = {0, 0};
  return out->add(2, nullptr, kEnd) != nullptr;
}

}  // namespace

void vx_set_settings_path_hook(VxSettingsPathHook hook) { g_path_hook = hook ? hook : DefaultPath; }

CSettingsFile::CSettingsFile() : m_dirty(false), m_read(false), m_pathRead(false), m_nothingToLose(false) {
  m_path[0] = 0;
}

CSettingsFile::CSettingsFile(const vxchar* path) : CSettingsFile() {
  SetPath(path);
  Read();
}

// Only where a flush cannot overwrite settings that are not in memory: after
// a failed read of an existing file the entries in memory are not its own.
CSettingsFile::~CSettingsFile() {
  if (m_nothingToLose) Flush();
}

CSettingsFile& CSettingsFile::Shared() {
  static CSettingsFile* shared = new CSettingsFile();
  return *shared;
}

void CSettingsFile::SetPath(const vxchar* path) {
  DefaultPath(m_path, path);
  m_pathRead = false;
  m_nothingToLose = false;
}

// The same path reports whether it was read itself, not whether some earlier
// file was: a path that never existed must not look read.
int CSettingsFile::Init(const vxchar* path) {
  const size_t length = path ? vxwcslen(path) : 0;
  if (path && length < kPathUnits && std::char_traits<vxchar>::compare(path, m_path, length + 1) == 0)
    return m_pathRead ? 1 : 0;
  SetPath(path);
  return Read();
}

// A missing or empty file holds no settings a flush could overwrite (the
// first run); a file that exists but cannot be read may. Running out of
// memory is a failed read: the entries and flags stay as they were.
int CSettingsFile::Read() {
  return VxFailOnNoMemory("read the settings", [&] { return ReadFile(); });
}

int CSettingsFile::ReadFile() {
  cBinaryFile file(m_path, 0);
  if (!file.openW()) {
    struct stat info;
    m_nothingToLose = stat(VxPathToSystem(m_path).c_str(), &info) != 0 && errno == ENOENT;
    return 0;
  }
  cMemStruct data(1, 512);
  long size = file.getLength();
  if (size == 0) m_nothingToLose = true;
  if (size <= 0 || !file.readAll(&data, 1)) return 0;
  file.close();
  vx_wstring text;
  if (!DecodeText(data.getAll(nullptr), size_t(size), text)) {
    trace("settings: %s is neither 16-bit text nor UTF-8; it is not read and not written over",
          VxPathToSystem(m_path).c_str());
    return 0;
  }
  vx_map<VXString, VXString> entries;
  ParseText(text.c_str(), &entries);
  m_entries.swap(entries);
  m_dirty = false;
  m_read = true;
  m_pathRead = true;
  m_nothingToLose = true;
  return 1;
}

// Any step that fails (memory for the text included) fails the flush: the
// previous file stays and the entries stay dirty.
int CSettingsFile::Flush() {
  if (!m_dirty) return 1;
  if (!VxFailOnNoMemory("write the settings", [&] { return WriteFile(); })) return 0;
  m_dirty = false;
  m_nothingToLose = true;
  return 1;
}

int CSettingsFile::WriteFile() {
  cMemStruct out(2, 512);
  if (!BuildText(m_entries, &out)) {
    trace("settings: no memory for the file's text");
    return 0;
  }
  cBinaryFile file;
  if (!file.createW(m_path, true)) return 0;
  unsigned units = 0;
  unsigned char* bytes = out.getAll(&units);
  if (!file.write(bytes, units * 2)) {
    file.abort();
    return 0;
  }
  return file.close();
}

// A key that cannot even be formed for want of memory is not found: the
// typed reads then answer their default.
const VXString* CSettingsFile::Find(const vxchar* key) const {
  const VXString* found = nullptr;
  VxFailOnNoMemory("look up a setting", [&] {
    auto it = m_entries.find(VXString(key));
    found = it == m_entries.end() ? nullptr : &it->second;
    return 1;
  });
  return found;
}

VXString CSettingsFile::ReadString(const vxchar* key, const vxchar* def) const {
  const VXString* v = Find(key);
  return v ? *v : VXString(def);
}

int CSettingsFile::ReadInt(const vxchar* key, int def) const {
  const VXString* v = Find(key);
  return v ? vxwtoi(v->c_str()) : def;
}

bool CSettingsFile::ReadBool(const vxchar* key, bool def) const {
  const VXString* v = Find(key);
  return v ? vxwtoi(v->c_str()) != 0 : def;
}

double CSettingsFile::ReadFloat(const vxchar* key, double def) const {
  const VXString* v = Find(key);
  if (!v) return def;
  double real = 0;
  return RealOf(*v, real) ? real : vxwtoi(v->c_str()) / kMillionths;
}

GEO_POINT CSettingsFile::ReadCoord(const vxchar* key, GEO_POINT def) const {
  VXString name(key);
  GEO_POINT p;
  p.lat = ReadInt((name + u"_lat").c_str(), ToMillionths(def.lat)) / kMillionths;
  p.lon = ReadInt((name + u"_lon").c_str(), ToMillionths(def.lon)) / kMillionths;
  return p;
}

namespace {

bool HasLineBreak(const vxchar* text) {
  for (; text && *text; ++text)
    if (*text == u'\r' || *text == u'\n') return true;
  return false;
}

// A key or value the line format cannot carry would come back as other
// settings on the next read (a value holding a line break could plant any
// key), so such writes are refused: a key must be non-empty, must not start
// with the skipped '!' or '[', must hold no '=' and no blank at its ends
// (the reader trims keys); neither may break a line. A key beginning with the
// byte-order mark would read back without it when it comes first in the
// file, so it is refused as well.
bool Storable(const vxchar* key, const vxchar* value) {
  if (!key || !*key || *key == u'!' || *key == u'[' || *key == kBom || HasLineBreak(key) || HasLineBreak(value))
    return false;
  if (IsBlank(key[0]) || IsBlank(key[vxwcslen(key) - 1])) return false;
  for (const vxchar* p = key; *p; ++p)
    if (*p == u'=') return false;
  return true;
}

}  // namespace

bool CSettingsFile::Holds(const vxchar* key, const vxchar* value) { return Storable(key, value); }

int CSettingsFile::WriteString(const vxchar* key, const vxchar* value) {
  if (!Storable(key, value)) {
    trace("settings: the value of \"%s\" is not saved: the file cannot hold it", VxPathToSystem(key).c_str());
    return 0;
  }
  try {
    VXString name(key);
    VXString text(value ? value : u"");
    auto it = m_entries.find(name);
    if (it != m_entries.end())
      it->second.swap(text);
    else
      m_entries.emplace(std::move(name), std::move(text));
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace("settings: no memory to keep a value");
    return 0;
  }
  m_dirty = true;
  return 1;
}

int CSettingsFile::WriteInt(const vxchar* key, int value) {
  vxchar text[16];
  return WriteString(key, vxitow(value, text, 10));
}

int CSettingsFile::WriteBool(const vxchar* key, bool value) { return WriteString(key, value ? u"1" : u"0"); }

// A value that millionths hold exactly is stored in millionths; any other
// (the view's scale of 10000 and more, 1e-7) as a real in exponent form,
// which the reader tells apart by its exponent and which gives back the same
// double. Infinity and NaN have no stored form.
int CSettingsFile::WriteFloat(const vxchar* key, double value) {
  if (!std::isfinite(value)) {
    trace("settings: the value of \"%s\" is not saved: it is not a number", VxPathToSystem(key).c_str());
    return 0;
  }
  const double scaled = std::trunc(value * kMillionths);
  if (std::fabs(scaled) <= INT_MAX && scaled / kMillionths == value) return WriteInt(key, int(scaled));
  char digits[32];
  const auto made = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific);
  vxchar text[32];
  const size_t n = size_t(made.ptr - digits);
  for (size_t i = 0; i < n; ++i) text[i] = vxchar(digits[i]);
  text[n] = 0;
  return WriteString(key, text);
}

int CSettingsFile::WriteCoord(const vxchar* key, GEO_POINT value) {
  VXString name(key);
  WriteInt((name + u"_lat").c_str(), ToMillionths(value.lat));
  return WriteInt((name + u"_lon").c_str(), ToMillionths(value.lon));
}

TSettingsRegistry::TSettingsRegistry(const vxchar* fileName) {
  vxchar path[CSettingsFile::kPathUnits];
  g_path_hook(path, fileName);
  m_opened = static_cast<unsigned char>(CSettingsFile::Shared().Init(path));
}

int TSettingsRegistry::Open(const vxchar*) const { return m_opened; }

int TSettingsRegistry::OpenForSaving(const vxchar*) const {
  return m_opened || CSettingsFile::Shared().MayReplace() ? 1 : 0;
}

VXString TSettingsRegistry::ReadString(const vxchar* key, const vxchar* def) const {
  return CSettingsFile::Shared().ReadString(key, def);
}
int TSettingsRegistry::ReadInt(const vxchar* key, int def) const { return CSettingsFile::Shared().ReadInt(key, def); }
bool TSettingsRegistry::ReadBool(const vxchar* key, bool def) const {
  return CSettingsFile::Shared().ReadBool(key, def);
}
double TSettingsRegistry::ReadFloat(const vxchar* key, double def) const {
  return CSettingsFile::Shared().ReadFloat(key, def);
}
GEO_POINT TSettingsRegistry::ReadCoord(const vxchar* key, GEO_POINT def) const {
  return CSettingsFile::Shared().ReadCoord(key, def);
}
int TSettingsRegistry::WriteString(const vxchar* key, const vxchar* value) {
  return CSettingsFile::Shared().WriteString(key, value);
}
int TSettingsRegistry::WriteInt(const vxchar* key, int value) { return CSettingsFile::Shared().WriteInt(key, value); }
int TSettingsRegistry::WriteBool(const vxchar* key, bool value) {
  return CSettingsFile::Shared().WriteBool(key, value);
}
int TSettingsRegistry::WriteFloat(const vxchar* key, double value) {
  return CSettingsFile::Shared().WriteFloat(key, value);
}
int TSettingsRegistry::WriteCoord(const vxchar* key, GEO_POINT value) {
  return CSettingsFile::Shared().WriteCoord(key, value);
}
int TSettingsRegistry::Flush() { return CSettingsFile::Shared().Flush(); }
