#include "mapview/stores/markers_store.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <unistd.h>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/text_case.h"
#include "foundation/text/text_convert.h"

namespace {

const int kFieldBytes = 254;

bool sameIgnoringCase(const VXString& a, const VXString& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (VXCharLower(a[i]) != VXCharLower(b[i])) return false;
  return true;
}

// A name or text in UTF-8, at most 254 bytes, cut on a character boundary.
// The line format cannot carry line breaks anywhere nor a "|" in the text
// (the reader splits from the end at the last three): those become blanks,
// so a stored value can never turn into another entry on the next load.
// A name that starts with "#" would read as a comment line, so a leading "#"
// or backslash gets a backslash in front, which the reader takes off again.
std::string field(const VXString& s, bool isText) {
  VXString clean(s);
  if (!isText && !clean.empty() && (clean[0] == u'#' || clean[0] == u'\\')) clean.insert(clean.begin(), u'\\');
  for (vxchar& c : clean)
    if (c == u'\r' || c == u'\n' || (isText && c == u'|')) c = u' ';
  char buf[4 * 256 + 4];
  int n = Wide2Char(VX_CP_UTF8, 0, clean.c_str(), -1, buf, sizeof buf);
  if (n < 0) n = int(std::strlen(buf));
  if (n > kFieldBytes) {
    n = kFieldBytes;
    while (n > 0 && (static_cast<unsigned char>(buf[n]) & 0xC0) == 0x80) --n;
  }
  return std::string(buf, size_t(n));
}

// Whether the file is there, without allocating (a failed open may have run
// out of memory).
bool exists(const VXString& path) {
  char name[4 * 256 + 4];
  return Wide2Char(VX_CP_UTF8, 0, path.c_str(), -1, name, sizeof name) >= 0 && access(name, F_OK) == 0;
}

bool plausible(const GEO_POINT& p) {
  return std::isfinite(p.lat) && std::isfinite(p.lon) && std::fabs(p.lat) <= 90.0 && std::fabs(p.lon) <= 180.0;
}

// A coordinate field: the whole of [from, to) one finite decimal number.
bool coordinate(const std::string& line, size_t from, size_t to, double* out) {
  const std::string text = line.substr(from, to - from);
  char* end = nullptr;
  *out = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == 0;
}

VXString wideOf(unsigned codePage, const char* s, size_t n) {
  vxchar buf[kFieldBytes + 1];
  const int got = Char2Wide(codePage, 0, s, int(n), buf, kFieldBytes + 1);
  if (got == -2) return VXString();
  return VXString(buf);
}

}  // namespace

VXMarkersStore::VXMarkersStore(const vxchar* name) : m_name(name ? name : u"") {}
VXMarkersStore::~VXMarkersStore() = default;

VXMarker* VXMarkersStore::GetMarkerByNdx(unsigned i) { return i < m_markers.size() ? &m_markers[i] : nullptr; }

VXMarker* VXMarkersStore::GetFirstMarker() {
  m_cursor = 0;
  return GetNextMarker(nullptr);
}

VXMarker* VXMarkersStore::GetNextMarker(const VXMarker*) {
  if (m_cursor >= m_markers.size()) return nullptr;
  return &m_markers[m_cursor++];
}

VXMarker* VXMarkersStore::AddMarker(const VXMarker* m) {
  if (!m) return nullptr;
  m_markers.push_back(*m);
  return &m_markers.back();
}

VXMarker* VXMarkersStore::AddMarker(const GEO_POINT* p, const vxchar* name, bool flag, const vxchar* text) {
  if (!p) return nullptr;
  VXMarker m{*p, VXString(name ? name : u""), VXString(text ? text : u""), flag};
  return AddMarker(&m);
}

VXMarker* VXMarkersStore::AddMarker4History(const VXMarker* m) {
  if (!m) return nullptr;
  const VXMarker copy(*m);  // m may be one of ours
  for (size_t i = 0; i < m_markers.size(); ++i)
    if (sameIgnoringCase(m_markers[i].name, copy.name) && sameIgnoringCase(m_markers[i].text, copy.text)) {
      m_markers.erase(m_markers.begin() + long(i));
      break;
    }
  m_markers.insert(m_markers.begin(), copy);
  while (m_markers.size() > size_t(kHistoryLimit)) m_markers.pop_back();
  return &m_markers.front();
}

VXMarker* VXMarkersStore::AddMarker4History(const GEO_POINT* p, const vxchar* name, bool flag, const vxchar* text) {
  if (!p) return nullptr;
  VXMarker m{*p, VXString(name ? name : u""), VXString(text ? text : u""), flag};
  return AddMarker4History(&m);
}

void VXMarkersStore::ClearMarkers() { m_markers.clear(); }

VXString VXMarkersStore::FilePath() const {
  VXString p(m_folder);
  p += m_name;
  p += u".dat";
  return p;
}

// Written whole into memory first, then through the durable replace: a
// crash or a full disk leaves the previous file.
bool VXMarkersStore::Save() {
  try {
    std::string out = "1|" + field(m_name, false) + "|65001\n";
    char num[96];
    for (const VXMarker& m : m_markers) {
      // What the reader would skip is not written, so a save, load and save
      // gives the same file.
      if (m.name.empty() || !plausible(m.point)) continue;
      std::snprintf(num, sizeof num, "|%.8f|%.8f\n", m.point.lat, m.point.lon);
      out += field(m.name, false) + "|" + field(m.text, true) + num;
    }
    const VXString path = FilePath(), temp = path + u".tmp";
    return VxDurableReplace(temp.c_str(), path.c_str(), out.data(), out.size());
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return false;
  }
}

bool VXMarkersStore::Load() {
  ClearMarkers();
  try {
    const VXString path = FilePath(), temp = path + u".tmp";
    VxDurableRecover(temp.c_str(), path.c_str());
    FILE* f = vxwfopen(path.c_str(), u"rb");
    if (!f) return !exists(path);  // no file yet: an empty store; one that did not open: a failed load
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    std::fclose(f);
    size_t at = 0;
    auto nextLine = [&](std::string* line) {
      if (at >= text.size()) return false;
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      *line = text.substr(at, end - at);
      if (!line->empty() && line->back() == '\r') line->pop_back();
      at = end + 1;
      return true;
    };
    std::string line;
    if (!nextLine(&line)) return false;
    const size_t a = line.find('|'), b = a == std::string::npos ? a : line.find('|', a + 1);
    if (a == std::string::npos || b == std::string::npos || b + 1 >= line.size() || std::strtol(line.c_str(), nullptr, 10) != 1 ||
        line.substr(0, a).find_first_not_of("0123456789 ") != std::string::npos)
      return false;
    const unsigned codePage = unsigned(std::strtoul(line.c_str() + b + 1, nullptr, 10));
    unsigned lineNumber = 1, damaged = 0;
    while (nextLine(&line)) {
      ++lineNumber;
      if (line.empty() || line[0] == '#') continue;
      const size_t lon = line.rfind('|');
      const size_t lat = lon == std::string::npos || lon == 0 ? std::string::npos : line.rfind('|', lon - 1);
      const size_t txt = lat == std::string::npos || lat == 0 ? std::string::npos : line.rfind('|', lat - 1);
      if (txt == std::string::npos || txt == 0) continue;  // missing separators or an empty name
      GEO_POINT p{0, 0};
      if (!coordinate(line, lat + 1, lon, &p.lat) || !coordinate(line, lon + 1, line.size(), &p.lon) ||
          !plausible(p)) {
        if (!damaged++) trace(u"history file %s: damaged line %u skipped", path.c_str(), lineNumber);
        continue;
      }
      VXString name = wideOf(codePage, line.data(), txt);
      const VXString desc = wideOf(codePage, line.data() + txt + 1, lat - txt - 1);
      if (!name.empty() && name[0] == u'\\') name.erase(name.begin());
      if (name.empty()) continue;
      AddMarker(&p, name.c_str(), false, desc.c_str());
    }
    if (damaged > 1) trace(u"history file %s: %u damaged lines skipped", path.c_str(), damaged);
    return true;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    ClearMarkers();
    return false;
  }
}
