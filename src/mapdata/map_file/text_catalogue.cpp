// The text catalogue of the zip map form: the "Catalog" entry's header tags,
// its map line, and the layers and cell lines that make the scale groups.
// Read only for a map's properties; numbers are parsed with fixed rules so a
// hostile catalogue can only fail, never overflow.
#include <cstring>

#include "datafiles/zip_reader.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/text_convert.h"
#include "mapdata/map_file/cells_collection.h"

namespace {

const char* const kMarker = "Trevalo map";

// For an integer tag the property word holds the number itself; otherwise it holds the position of
// the text in the 8-bit name pool.
struct Tag {
  const char* text;
  unsigned property;
  bool integer;
};

// Tried in this order; the first that starts the line takes it.
const Tag kTags[] = {
    {"#title:", 3, false},          {"#loctitle:", 4, false},        {"#mainTown:", 14, false},
    {"#coverage:", 40, false},      {"#scale:", 5, true},            {"#scamax:", 6, true},
    {"#copyright:", 16, false},     {"#codepage:", 17, true},        {"#version:", 18, true},
    {"#subversion:", 19, true},     {"#uniqueid:", 2, true},         {"#lefttraffic:", 21, true},
    {"#roadClassified:", 28, true}, {"#searchGlobalTowns:", 52, false}, {"#mapTowns:", 64, false},
    {"#overviewMap:", 15, false},   {"#roads:", 56, false},          {"#buildPictures:", 58, false},
    {"#roadPictures:", 60, false},  {"#jamStatData:", 62, false},    {"#infRouter:", 42, false},
    {"#residentRouter:", 46, false}, {"#loadableRouter:", 48, false}, {"#scalesTable:", 54, false},
    {"#issueDate:", 33, false},     {"#addrSystType:", 20, true},    {"#verFormat:", 1, true},
    {"#regionMap:", 83, true},      {"#globalMap:", 84, true},       {"#generalMap:", 84, true},
    {"#mapPoi:", 66, false},        {"#traffSigns:", 70, false},     {"#speedCams:", 72, false},
    {"#subRouter:", 85, false},     {"#loadableSubRouter:", 89, false}, {"#3Dmodels:", 92, false},
    {"#createdBy:", 35, false},     {"#country:", 36, false},
};

bool startsWith(const char* p, const char* s) { return std::strncmp(p, s, std::strlen(s)) == 0; }
// A space does not end a value, so titles may contain several words; callers trim the trailing
// ones.
bool valueEnd(char c) { return !c || c == '\r' || c == '\n' || c == '\t' || c == '>' || c == '|'; }
// Swallows a whole run of line breaks, so CR LF pairs and blank lines never appear as lines of
// their own. At the end of the text it stays on the terminating zero, which ends the callers'
// loops.
const char* nextLine(const char* p) {
  while (*p && *p != '\n' && *p != '\r') ++p;
  while (*p == '\n' || *p == '\r') ++p;
  return p;
}
const char* lineEnd(const char* p) {
  while (*p && *p != '\n' && *p != '\r') ++p;
  return p;
}

// Decimal degrees to geo units (d / 90 x 2^30, toward zero; a positive
// overflow becomes 0x7FFFFFFF). The stopping character is consumed unless
// it is a space.
int32_t degrees(const char** text) {
  // "45" gives 45 / 90 x 1073741824 = 536870912. A missing number gives 0, and a line break is not
  // consumed, so a short line yields zeros for its remaining fields instead of reading into the
  // next line.
  const char* p = *text;
  while (*p == ' ' || *p == '\t') ++p;
  const bool negative = *p == '-';
  if (negative) ++p;
  double v = 0, scale = 1;
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10 + (*p - '0');
  // Each fraction digit is weighted by a scale that shrinks tenfold first: for "12.25" the
  // additions are 2 x 0.1 and 5 x 0.01.
  if (*p == '.')
    for (++p; *p >= '0' && *p <= '9'; ++p) v += (*p - '0') * (scale /= 10);
  if (*p && *p != ' ' && *p != '\n' && *p != '\r') ++p;
  *text = p;
  // The limits are tested while the value is still a double, because converting an out-of-range
  // double to int32_t is undefined.
  const double units = (negative ? -v : v) / 90.0 * 1073741824.0;
  if (units >= 2147483647.0) return 0x7FFFFFFF;
  if (units <= -2147483648.0) return int32_t(0x80000000u);
  return int32_t(units);
}

// Unlike degrees, this leaves the stopping character in place, so consecutive values must be
// parted by spaces or tabs.
uint32_t unsignedValue(const char** text) {
  const char* p = *text;
  while (*p == ' ' || *p == '\t') ++p;
  uint64_t v = 0;
  // Clamping after each digit keeps v small enough that the next multiplication by ten fits 64
  // bits; a longer number stays at 0xFFFFFFFF.
  for (; *p >= '0' && *p <= '9'; ++p) v = std::min<uint64_t>(v * 10 + (*p - '0'), 0xFFFFFFFFu);
  *text = p;
  return uint32_t(v);
}

}  // namespace

// Builds a collection from the text catalogue.
class VxTextCatalogue {
 public:
  explicit VxTextCatalogue(VxCellsCollection* c) : m(*c) {}

  int Fill(const char* text, const vxchar* mapPath, cFrame* frame);

 private:
  // Indexes the collection's property array without a bounds check, so the fill functions verify
  // its count before a parser is made. A word of 0xFFFFFFFF means absent.
  uint32_t& prop(unsigned n) { return reinterpret_cast<uint32_t*>(m.m_props.getAll(nullptr))[n]; }
  bool header(const char** p);
  bool mapLine(const char* text);
  bool layers(const char* p);
  bool startLayer(const char* name, unsigned n, bool on, bool poi);
  bool cellLine(const char* p);
  void closeGroup();
  bool addList(cMemStruct* list, const char* s, unsigned n);

  // The parser writes straight into the collection, so a failed Fill leaves it partly filled until
  // the next Reset.
  VxCellsCollection& m;
  uint32_t m_areaHeight = 0, m_switches = 0;
  bool m_groupOpen = false;
  // Lower scale, upper scale and priority of the current group; meaningful only while m_groupOpen
  // is set.
  uint32_t m_groupKey[3] = {0, 0, 0};
  VX_LAYER_RECORD* m_layer = nullptr;
};

// The list stores the pool position of the copied text, not a pointer to it.
bool VxTextCatalogue::addList(cMemStruct* list, const char* s, unsigned n) {
  const uint32_t at = m.addName8(s, n);
  return at != 0xFFFFFFFF && list->addOne(nullptr, &at);
}

// Reads lines while they begin with '#' and leaves *text at the first that does not. Unknown tags
// are skipped; the fill fails if the text runs out here or a name cannot be stored.
bool VxTextCatalogue::header(const char** text) {
  const char* p = *text;
  while (*p == '#') {
    auto value = [&](const char* start, unsigned* n) {
      const char* v = start;
      while (!valueEnd(*v)) ++v;
      *n = unsigned(v - start);
      return start;
    };
    bool taken = false;
    for (const Tag& t : kTags) {
      if (!startsWith(p, t.text)) continue;
      taken = true;
      unsigned n = 0;
      const char* v = value(p + std::strlen(t.text), &n);
      while (n && v[n - 1] == ' ') --n;
      // An empty value leaves the property absent, and the first value written wins over later
      // duplicates. Two tags that share a property, such as "#globalMap:" and "#generalMap:",
      // compete in the same way.
      if (!n || prop(t.property) != 0xFFFFFFFF) break;
      if (t.integer) {
        const char* stop = nullptr;
        prop(t.property) = uint32_t(cStrProc::TokenToLongS(v, &stop));
      } else {
        prop(t.property) = m.addName8(v, n);
        if (prop(t.property) == 0xFFFFFFFF) return false;
      }
      break;
    }
    if (!taken) {
      cMemStruct* list = startsWith(p, "#font:") ? &m.m_fonts
                         : startsWith(p, "#*")   ? &m.m_stars
                         : startsWith(p, "#$")   ? &m.m_children
                                                 : nullptr;
      if (list) {
        // Skips the prefix: 6 characters for "#font:", 2 for "#*" and "#$".
        const char* v = p + (list == &m.m_fonts ? 6 : 2);
        unsigned n = 0;
        value(v, &n);
        while (n && v[n - 1] == ' ') --n;
        if (n && !addList(list, v, n)) return false;
      }
    }
    p = nextLine(p);
    if (!*p) return false;  // the catalogue ended inside its header
  }
  *text = p;
  return true;
}

bool VxTextCatalogue::mapLine(const char* text) {
  const char* p = text;
  while (*p && !startsWith(p, "1 ")) p = nextLine(p);
  if (!*p) return false;
  p += 2;
  // Each initializer in a declaration finishes before the next begins, so the shared pointer moves
  // through the fields in written order. Passing these calls as arguments of one function would
  // lose that order.
  const int32_t top = degrees(&p), left = degrees(&p), bottom = degrees(&p), right = degrees(&p);
  const int32_t lat = degrees(&p), lon = degrees(&p);
  const uint32_t scale = unsignedValue(&p);
  prop(10) = uint32_t(top);
  prop(9) = uint32_t(left);
  prop(8) = uint32_t(bottom);
  prop(11) = uint32_t(right);
  prop(12) = uint32_t(lat);
  prop(13) = uint32_t(lon);
  // Falls back to the middle of the frame when the line gives no main point. The sum needs 64
  // bits: two edges of 90 degrees already add up to 2147483648, one more than int32_t holds.
  if (prop(13) == 0xFFFFFFFF || prop(12) == 0) {
    prop(12) = uint32_t(int32_t((int64_t(top) + bottom) / 2));
    prop(13) = uint32_t(int32_t((int64_t(left) + right) / 2));
  }
  // Takes the line's own scale, then the header's "#scale:" value, then 50000; the header must
  // therefore be read first.
  prop(7) = scale ? scale : (prop(5) != 0xFFFFFFFF ? prop(5) : 50000);
  return true;
}

bool VxTextCatalogue::startLayer(const char* name, unsigned n, bool on, bool poi) {
  // Without this, a new layer whose first cell has the same scales and priority would be added to
  // the previous layer's group.
  closeGroup();
  VX_LAYER_RECORD rec{};
  rec.name8 = m.addName8(name, n);
  if (rec.name8 == 0xFFFFFFFF) return false;
  if (n) {
    // The code page comes from the header, so a named layer fails the fill when the header gave
    // none. The unnamed layer needs no conversion.
    if (prop(17) == 0xFFFFFFFF) return false;  // no code page for the wide name
    vxchar wide[512];
    const int got = Char2Wide(prop(17), 0, name, int(n), wide, 512);
    if (got < 0) return false;
    rec.nameW = m.addNameW(wide);
  } else {
    rec.nameW = m.addNameW(u"");
  }
  if (rec.nameW == 0xFFFFFFFF) return false;
  // An inside-out frame: the low edges start at the maximum and the high edges at the minimum, so
  // the first cell's min and max replace all four.
  rec.frame = cFrame(0x7FFFFFFF, 0x7FFFFFFF, vxlong(0x80000000u), vxlong(0x80000000u));
  rec.firstScale = uint16_t(m.m_scales.getCount());
  rec.on = on ? 1 : 0;
  rec.poi = poi ? 1 : 0;
  // Road-line, address and area-height settings last only within one layer.
  m_switches = 0;
  m_areaHeight = 0;
  m_layer = reinterpret_cast<VX_LAYER_RECORD*>(m.m_layers.addOne(nullptr, &rec));
  // The limit exists because firstScale is a 16-bit index into the scale groups.
  return m_layer != nullptr && m.m_scales.getCount() <= 0xFFFF;
}

// A closed group is named by the longest common prefix of its cells' names.
void VxTextCatalogue::closeGroup() {
  // Does nothing when no group is open, so callers need not check.
  if (!m_groupOpen) return;
  m_groupOpen = false;
  VX_SCALES_RECORD* g = reinterpret_cast<VX_SCALES_RECORD*>(m.m_scales.getLastFast());
  const char* first = m.GetCellName(g->firstCell);
  size_t common = first ? std::strlen(first) : 0;
  // The prefix can only shrink: cells "a01", "a02" and "a1" give "a0" and then "a". At zero the
  // loop stops and the group stays unnamed. Cells are only appended, so a group is one unbroken
  // run from firstCell.
  for (uint32_t i = 1; i < g->cells && common; ++i) {
    const char* n = m.GetCellName(g->firstCell + i);
    size_t k = 0;
    while (k < common && n[k] == first[k]) ++k;
    common = k;
  }
  g->name = common ? m.addName8(first, unsigned(common)) : 0xFFFFFFFF;
}

// Parses one cell line, stores the cell and puts it in the open group or a new one. False abandons
// the whole catalogue; true can also mean that the line was passed over.
bool VxTextCatalogue::cellLine(const char* p) {
  const char* start = p;
  while (!valueEnd(*p) && *p != ' ') ++p;
  unsigned n = unsigned(p - start);
  const int32_t top = degrees(&p), left = degrees(&p), bottom = degrees(&p), right = degrees(&p);
  const uint32_t lower = unsignedValue(&p), upperRaw = unsignedValue(&p), priority = unsignedValue(&p),
                 flags = unsignedValue(&p);
  // A line without coordinates parses to a left edge of 0 and is passed over here, before anything
  // is stored for it.
  if (left == 0) return true;
  // A stored upper limit of 0 means no limit.
  const uint32_t upper = upperRaw ? upperRaw : 0xFFFFFFFF;
  // The routing cell keeps its marked name (cell sets pass over names that
  // begin with '@'); the router's name is the same text past its marks.
  const bool router = n && start[0] == '@';
  // Counts the leading marks in the fixed order '@', '*', '&': "@name" has one and "@*&name" has
  // three.
  unsigned marks = 0;
  if (router) {
    ++marks;
    if (marks < n && start[marks] == '*') ++marks;
    if (marks < n && start[marks] == '&') ++marks;
  }
  VX_CELL_RECORD rec{};
  rec.name = m.addName8(start, n);
  if (rec.name == 0xFFFFFFFF) return false;
  rec.frame = cFrame(left, bottom, right, top);
  rec.cacheSlot = 0xFFFFFFFF;
  rec.format = 39;
  // Combines the line's own flags with the switches in force at this point of the layer.
  rec.flags = flags | m_switches;
  rec.areaHeight = m_areaHeight;
  rec.priority = priority;
  const uint32_t index = m.m_cells.getCount();
  // Groups refer to their first cell by a 16-bit index, so index 0xFFFF is the last one accepted.
  if (index > 0xFFFF || !m.m_cells.addOne(nullptr, &rec)) return false;
  if (router) {
    // Adding marks to the pool position yields the unmarked name without a second copy, since both
    // share one terminator. A name from the header or an earlier routing cell must match, or the
    // fill fails; the index and priority below follow the latest routing cell.
    if (prop(42) == 0xFFFFFFFF) prop(42) = rec.name + marks;
    else if (!m.Name8(prop(42)) || std::strcmp(m.Name8(prop(42)), m.Name8(rec.name + marks)) != 0) return false;
    prop(43) = index;
    prop(23) = priority;
  }
  // Only neighbouring cells share a group: lines with keys A, A, B, A make three groups, not two.
  if (!m_groupOpen || m_groupKey[0] != lower || m_groupKey[1] != upper || m_groupKey[2] != priority) {
    closeGroup();
    VX_SCALES_RECORD g{lower, upper, priority, 0xFFFFFFFF,
                       cFrame(0x7FFFFFFF, 0x7FFFFFFF, vxlong(0x80000000u), vxlong(0x80000000u)), uint16_t(index), 0};
    if (!m.m_scales.addOne(nullptr, &g) || m.m_scales.getCount() > 0xFFFF) return false;
    m_groupOpen = true;
    m_groupKey[0] = lower, m_groupKey[1] = upper, m_groupKey[2] = priority;
    m_layer = reinterpret_cast<VX_LAYER_RECORD*>(m.m_layers.getLastFast());
    ++m_layer->scales;
  }
  VX_SCALES_RECORD* g = reinterpret_cast<VX_SCALES_RECORD*>(m.m_scales.getLastFast());
  ++g->cells;
  // The cell widens its group's frame and its layer's frame together, so both remain the union of
  // their cells.
  for (cFrame* f : {&g->frame, &m_layer->frame}) {
    f->x1 = std::min(f->x1, rec.frame.x1);
    f->y1 = std::min(f->y1, rec.frame.y1);
    f->x2 = std::max(f->x2, rec.frame.x2);
    f->y2 = std::max(f->y2, rec.frame.y2);
  }
  return true;
}

bool VxTextCatalogue::layers(const char* p) {
  // Cells listed before the first "#layer" line need a layer to belong to, so an unnamed one that
  // is switched on always comes first.
  if (!startLayer("", 0, true, false)) return false;
  for (; *p; p = nextLine(p)) {
    const char* end = lineEnd(p);
    if (startsWith(p, "#layer")) {
      const char* q = p + 6;
      if (*q != '<') return false;
      const char* name = ++q;
      while (q < end && *q != ' ' && *q != '>') ++q;
      const unsigned n = unsigned(q - name);
      const char* after = q < end ? q + 1 : q;
      while (after < end && *after == ' ') ++after;
      const bool off = end - after >= 3 && startsWith(after, "off");
      bool poi = false;
      // Looks for "poi" from the name to the end of the line; setting bit 0x20 makes the letters
      // match in either case, so "<CityPOI>" counts.
      for (const char* s = name; s + 3 <= end && !poi; ++s)
        poi = (s[0] | 0x20) == 'p' && (s[1] | 0x20) == 'o' && (s[2] | 0x20) == 'i';
      if (!startLayer(name, n, !off, poi)) return false;
      m_layer = reinterpret_cast<VX_LAYER_RECORD*>(m.m_layers.getLastFast());
      continue;
    }
    if (startsWith(p, "#areaheight:")) {
      const char* q = p + 12;
      m_areaHeight = unsignedValue(&q);
    } else if (startsWith(p, "#roadlines on")) {
      // A switch affects the cells after it, not those already stored, until it is turned off or
      // another layer starts.
      m_switches |= 0x10;
    } else if (startsWith(p, "#roadlines off")) {
      m_switches &= ~0x10u;
    } else if (startsWith(p, "#addresses on")) {
      m_switches |= 0x20;
    } else if (startsWith(p, "#addresses off")) {
      m_switches &= ~0x20u;
    } else if (*p != '#' && p < end && !startsWith(p, "1 ") && !cellLine(p)) {
      return false;
    }
  }
  // Groups get their names on closing, so the last one has to be closed explicitly.
  closeGroup();
  return true;
}

// Runs the stages in a fixed order: header, defaults, map line, layers. Later stages read property
// words set by earlier ones, and defaults fill only what the header left absent.
int VxTextCatalogue::Fill(const char* text, const vxchar* mapPath, cFrame* frame) {
  const char* p = std::strchr(text, '#');
  if (!p || !header(&p)) return 0;
  if (prop(28) == 0xFFFFFFFF) prop(28) = 0;
  if (prop(1) == 0xFFFFFFFF) prop(1) = 0;
  if (prop(64) == 0xFFFFFFFF) {
    // The conversion is limited to 290 so that ".tnm" and its terminator still fit. The map
    // "maps/city.dcm" gets "city.tnm".
    char name[300];
    const vxchar* base = mapPath;
    for (const vxchar* s = mapPath; *s; ++s)
      if (*s == u'/' || *s == u'\\') base = s + 1;
    const int n = Wide2Char(1251, 0, base, -1, name, 290);
    if (n < 0) return 0;
    char* dot = std::strrchr(name, '.');
    std::strcpy(dot ? dot : name + n, ".tnm");
    prop(64) = m.addName8(name, unsigned(std::strlen(name)));
  }
  // Any "#$" entry forces this property to 1, whatever the header gave for it.
  if (m.m_children.getCount()) prop(83) = 1;
  else if (prop(83) == 0xFFFFFFFF) prop(83) = 0;
  if (prop(84) == 0xFFFFFFFF) prop(84) = 0;
  if (!mapLine(text)) return 0;
  // The layers begin on the line after the map line. If no such line follows the header, the
  // parser gets empty text and only the unnamed layer results.
  const char* cells = p;
  while (*cells && !startsWith(cells, "1 ")) cells = nextLine(cells);
  if (!layers(*cells ? nextLine(cells) : cells)) return 0;
  prop(44) = m.addName8("Router.ndx", 10);
  // The property order is left, bottom, right, top, unlike the top, left, bottom, right order of
  // the text.
  if (frame) *frame = cFrame(int32_t(prop(9)), int32_t(prop(8)), int32_t(prop(11)), int32_t(prop(10)));
  return 1;
}

// Returns the position where the text begins, taken before the append. The source needs no
// terminator, since one is added: "abc" added at position 10 occupies 10 to 13.
uint32_t VxCellsCollection::addName8(const char* s, unsigned n) {
  const uint32_t at = m_names8.getCount();
  const unsigned char zero = 0;
  if ((n && !m_names8.add(n, nullptr, s)) || !m_names8.addOne(nullptr, &zero)) return 0xFFFFFFFF;
  return at;
}

uint32_t VxCellsCollection::addNameW(const vxchar* s) {
  const uint32_t at = m_namesW.getCount();
  // The count includes the terminator, so text and zero are stored in one step.
  const unsigned n = unsigned(std::char_traits<char16_t>::length(s)) + 1;
  return m_namesW.add(n, nullptr, s) ? at : 0xFFFFFFFF;
}

// A fill starts from absent property words and empty lists: a collection
// filled before must not lend its properties (or pool positions that no
// longer exist) to the next map.
// The marker text opens the wide pool, then the catalogue is parsed.
int VxCellsCollection::parseCatalogue(const char* text, const vxchar* mapPath, cFrame* frame) {
  vxchar marker[32];
  Char2Wide(kMarker, marker, 32);
  if (addNameW(marker) == 0xFFFFFFFF) return 0;
  m_path = mapPath;
  VxTextCatalogue parser(this);
  return parser.Fill(text, mapPath, frame);
}

int VxCellsCollection::FillInternal(const vxchar* path, cFrame* frame) {
  Reset();
  ClearProperties();
  // The parser indexes the property words unchecked, so the array must have its full size before
  // parsing starts.
  if (!path || m_props.getCount() != VX_PROP_WORDS) return 0;
  try {
    // The collection keeps the reader after the fill; a later Reset releases it.
    m_reader = new VxDataReaderZip();
    if (!m_reader->Open(path)) return 0;
    if (frame) *frame = cFrame(0x7FFFFFFF, 0x7FFFFFFF, vxlong(0x80000000u), vxlong(0x80000000u));
    cMemStruct text(1, 4096);
    if (!m_reader->Extract(0, "Catalog", 0, 0, &text, true, nullptr)) return 0;
    // The parser finds the end of the text only by a zero, so one is appended to the extracted
    // bytes.
    const unsigned char zero = 0;
    if (!text.addOne(nullptr, &zero)) return 0;
    return parseCatalogue(reinterpret_cast<const char*>(text.getAll(nullptr)), path, frame);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
}

// Opens no data reader: the result has the properties and tables of the catalogue, with mapPath
// serving as the stored path and the source of the default towns name.
int VxCellsCollection::FillFromCatalogueText(const char* text, const vxchar* mapPath, cFrame* frame) {
  Reset();
  ClearProperties();
  if (!text || !mapPath || m_props.getCount() != VX_PROP_WORDS) return 0;
  try {
    return parseCatalogue(text, mapPath, frame);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
}
