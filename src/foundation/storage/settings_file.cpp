#include "foundation/storage/settings_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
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

// value × 1,000,000 truncated toward zero. Values beyond the 32-bit range are
// clamped (NaN gives 0) so the stored text stays a number the reader accepts.
int ToMillionths(double value) {
  double scaled = std::trunc(value * kMillionths);
  if (std::isnan(scaled)) return 0;
  if (scaled >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (scaled <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(scaled);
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
  (*entries)[key] = value;
}

// Lines end at CR LF, LF or a lone CR; the text ends at the first 0 unit.
void ParseText(const vxchar* text, vx_map<VXString, VXString>* entries) {
  if (*text == kBom) ++text;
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

// The whole file text, ending in a 0 unit; false when any part of it could
// not be added.
bool BuildText(const vx_map<VXString, VXString>& entries, cMemStruct* out) {
  static const vxchar kEquals[] = u"=";
  static const vxchar kLineEnd[] = {kCr, kLf, 0};
  for (const auto& entry : entries) {
    if (!AppendText(out, entry.first) || !AppendText(out, kEquals) || !AppendText(out, entry.second) ||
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
  cMemStruct data(2, 512);
  long size = file.getLength();
  if (size == 0) m_nothingToLose = true;
  if (size <= 0 || !file.readAll(&data, 1)) return 0;
  file.close();
  vxchar* text = reinterpret_cast<vxchar*>(data.getAll(nullptr));
  text[size / 2] = 0;  // a last odd byte is half a unit: dropped
  vx_map<VXString, VXString> entries;
  ParseText(text, &entries);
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
  return v ? vxwtoi(v->c_str()) / kMillionths : def;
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
// with the skipped '!' or '[' and must hold no '='; neither may break a line.
// A key beginning with the byte-order mark would read back without it when
// it comes first in the file, so it is refused as well.
bool Storable(const vxchar* key, const vxchar* value) {
  if (!key || !*key || *key == u'!' || *key == u'[' || *key == kBom || HasLineBreak(key) || HasLineBreak(value))
    return false;
  for (const vxchar* p = key; *p; ++p)
    if (*p == u'=') return false;
  return true;
}

}  // namespace

int CSettingsFile::WriteString(const vxchar* key, const vxchar* value) {
  if (!Storable(key, value)) {
    trace("settings: refused a key or value that the file cannot hold");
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

int CSettingsFile::WriteFloat(const vxchar* key, double value) { return WriteInt(key, ToMillionths(value)); }

int CSettingsFile::WriteCoord(const vxchar* key, GEO_POINT value) {
  VXString name(key);
  WriteFloat((name + u"_lat").c_str(), value.lat);
  return WriteFloat((name + u"_lon").c_str(), value.lon);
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
