// The friends list file "logins.txt": one UTF-16 text, the friends' count
// on its first line, then twelve lines a friend. Each line ends with a
// single line feed.
#include <algorithm>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/wide_scan.h"
#include "mapview/monitoring/monitoring_container.h"

namespace {

constexpr size_t kRecordLines = 12, kLeastLines = 3;
constexpr vxchar kBlank = u' ';

// A unit that would end the field early on reading becomes a blank.
void AddLine(VXString& out, const VXString& text, bool inZoneName = false) {
  for (vxchar c : text) {
    const bool breaks = c == u'\n' || c == u'\r' || (inZoneName && c == u',');
    out.push_back(breaks ? kBlank : c);
  }
  if (!inZoneName) out.push_back(u'\n');
}

void AddNumberLine(VXString& out, const vxchar* format, int a, int b = 0) {
  VXString s;
  s.Format(format, a, b);
  out += s;
  out.push_back(u'\n');
}

void AddZones(VXString& out, const CMonitoringObject& o, uint8_t outside) {
  for (const AlarmZonePtr& z : o.zoneRefs) {
    if (z.alarmWhenOutside != outside) continue;
    AddLine(out, z.zoneName, true);
    out.push_back(u',');
  }
  out.push_back(u'\n');
}

void AddRecord(VXString& out, const CMonitoringObject& o) {
  AddLine(out, o.name);
  AddLine(out, o.key);
  AddLine(out, o.group);
  AddZones(out, o, 0);
  AddZones(out, o, 1);
  AddNumberLine(out, u"%d:%d", o.fromHour, o.fromMinute);
  AddNumberLine(out, u"%d:%d", o.toHour, o.toMinute);
  AddLine(out, o.external ? u"1" : u"0");
  AddLine(out, o.recordTrack ? u"1" : u"0");
  AddNumberLine(out, u"%d", int32_t(o.instanceId));
  AddNumberLine(out, u"%d", o.meFlags);
  AddNumberLine(out, u"%d", o.myFlags);
}

void AddZoneRefs(CMonitoringObject& f, const VXString& line, uint8_t outside) {
  vx_vector<VXString> names;
  line.SplitString(u",", names);
  for (VXString& n : names) {
    AlarmZonePtr z;
    z.zoneName = std::move(n);
    z.alarmWhenOutside = outside;
    f.zoneRefs.push_back(std::move(z));
  }
}

// A number that cannot be read leaves its field as it was.
void ScanInto(const VXString& line, int32_t& value) {
  int v = 0;
  if (vxswscanf(line.c_str(), u"%d", &v) == 1) value = v;
}

}  // namespace

bool lessepMonitorObject(const CMonitoringObject* a, const CMonitoringObject* b) {
  return std::lexicographical_compare(a->name.begin(), a->name.end(), b->name.begin(), b->name.end());
}

bool CMonitoringContainer::SaveToFile(const vxchar* path) {
  if (!modified) return true;
  const int saved = VxFailOnNoMemory("save the friends list", [&] {
    vx_vector<const CMonitoringObject*> list;
    for (const auto& entry : objects) list.push_back(entry.second);
    std::sort(list.begin(), list.end(), lessepMonitorObject);
    VXString text;
    AddNumberLine(text, u"%d", int(list.size()));
    for (const CMonitoringObject* o : list) AddRecord(text, *o);
    return text.SaveToFile(path);
  });
  if (!saved) trace(u"%ls: the friends list could not be saved", path ? path : u"");
  return saved != 0;
}

void CMonitoringContainer::LoadRecord(const vx_vector<VXString>& lines, size_t first, size_t k) {
  const VXString* l = lines.data() + first - 1;  // l[1] is the record's first line
  CMonitoringObject* f = Add(l[1].c_str(), l[2].c_str(), l[3].c_str(), false);
  if (!f) return;
  if (k > 4) {
    AddZoneRefs(*f, l[4], 0);
    AddZoneRefs(*f, l[5], 1);
  }
  if (k > 6) {
    int32_t a = f->fromHour, b = f->fromMinute;
    vxswscanf(l[6].c_str(), u"%d:%d", &a, &b);
    f->fromHour = a, f->fromMinute = b;
    a = f->toHour, b = f->toMinute;
    vxswscanf(l[7].c_str(), u"%d:%d", &a, &b);
    f->toHour = a, f->toMinute = b;
  }
  if (k > 7) f->external = l[8] == u"1";
  if (k > 8) f->recordTrack = l[9] == u"1";
  int32_t v = int32_t(f->instanceId);
  if (k > 9) ScanInto(l[10], v), f->instanceId = uint32_t(v);
  if (k > 10) v = f->meFlags, ScanInto(l[11], v), f->meFlags = uint8_t(v);
  if (k > 11) v = f->myFlags, ScanInto(l[12], v), f->myFlags = uint8_t(v);
}

bool CMonitoringContainer::LoadFromFile(const vxchar* path) {
  const int loaded = VxFailOnNoMemory("load the friends list", [&] {
    VXString text;
    if (!text.LoadFromFile(path)) {
      trace(u"%ls: the friends list could not be read", path ? path : u"");
      return 0;
    }
    return LoadFromText(text, path) ? 1 : 0;
  });
  return loaded != 0;
}

bool CMonitoringContainer::LoadFromText(const VXString& text, const vxchar* what) {
  const int loaded = VxFailOnNoMemory("load the friends list", [&] {
    vx_vector<VXString> lines;
    text.SplitString(u"\n", lines);
    int n = 0;
    if (lines.empty() || vxswscanf(lines[0].c_str(), u"%d", &n) != 1 || n <= 0) {
      trace(u"%ls: no friends count on the first line", what ? what : u"");
      return 0;
    }
    // Records follow each other every k lines; one is read only when every
    // line it uses is there (name, key and group at least).
    const size_t k = (lines.size() - 1) / size_t(n);
    const size_t used = std::max(kLeastLines, std::min(k, kRecordLines));
    for (size_t r = 0, at = 1; k > 0 && r < size_t(n) && at + used <= lines.size(); ++r, at += k)
      LoadRecord(lines, at, std::min(k, kRecordLines));
    modified = 1;
    return 1;
  });
  return loaded != 0;
}
