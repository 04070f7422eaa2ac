// The map container reader, the property words and the catalogue queries of
// VxCellsCollection. Every section is read field by field and every index a
// record holds is checked at load, so queries can trust the tables.
#include "mapdata/map_file/cells_collection.h"

#include <cstdio>
#include <cstring>

#include "datafiles/container_reader.h"
#include "foundation/memory/memory_boundary.h"
#include "mapdata/resources/loaded_cells.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/text_case.h"
#include "foundation/text/wide_string.h"

namespace {

// The section descriptors that loadContainer uses end at byte 88, inside these 108 bytes.
const unsigned kHeaderSize = 108;
// A full circle is 2^32 units, so a signed 32-bit word covers -180 up to just below 180 degrees:
// 0x40000000 is 90 degrees, 0xC0000000 is -90.
const double kDegreesPerUnit = 360.0 / 4294967296.0;

// Put together byte by byte, so p needs no alignment and the host's byte order plays no part. Each
// byte is widened first, because a high byte shifted by 24 would not fit a signed int.
uint32_t le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

cFrame frameAt(const unsigned char* p) {
  return cFrame(int32_t(le32(p)), int32_t(le32(p + 4)), int32_t(le32(p + 8)), int32_t(le32(p + 12)));
}

// Stored records, field by field (little-endian), into their memory form.
void decodeLayer(const unsigned char* p, VX_LAYER_RECORD* r) {
  *r = {le32(p), le32(p + 4), frameAt(p + 8), le16(p + 24), le16(p + 26), le32(p + 28), le32(p + 32)};
}
void decodeScales(const unsigned char* p, VX_SCALES_RECORD* r) {
  *r = {le32(p), le32(p + 4), le32(p + 8), le32(p + 12), frameAt(p + 16), le16(p + 32), le16(p + 34)};
}
// Reads 60 stored bytes, as the layer and scales decoders read 36 each. These sizes are also the
// record sizes loadContainer passes to readSection, and the two must change together.
void decodeCell(const unsigned char* p, VX_CELL_RECORD* r) {
  *r = {le32(p),      frameAt(p + 4), le32(p + 20), le32(p + 24), le32(p + 28), le32(p + 32),
        le32(p + 36), le32(p + 40),   le32(p + 44), le32(p + 48), le32(p + 52), le32(p + 56)};
  // The runtime words are the cache's and the catalog's, whatever the file holds.
  r->cacheSlot = 0xFFFFFFFF;
  r->refs = 0;
}

// Compares the end of the path without regard to case. Neither pointer may be null, so callers
// test the path first.
bool hasExtension(const vxchar* path, const vxchar* ext) {
  const size_t n = std::char_traits<char16_t>::length(path), e = std::char_traits<char16_t>::length(ext);
  if (n < e) return false;
  for (size_t i = 0; i < e; ++i)
    if (VXCharUpper(path[n - e + i]) != VXCharUpper(ext[i])) return false;
  return true;
}

// The property numbers GetProperty answers as integers. A number in neither this list nor the next
// gets no answer from its word, even when the map sets it.
const unsigned kIntegerProps[] = {1,  2,  5,  6,  7,  8,  9,  10, 11, 12, 13, 17, 18, 19, 20, 21, 23, 28, 30, 31, 32, 41,
                                  43, 45, 47, 49, 53, 55, 57, 59, 61, 63, 65, 67, 71, 73, 83, 84, 86, 88, 90, 93};
// For these numbers the property word is not the value but an offset into the 8-bit name pool.
const unsigned kTextProps[] = {3,  4,  14, 15, 16, 33, 35, 36, 40, 42, 44, 46, 48,
                               52, 54, 56, 58, 60, 62, 64, 66, 70, 72, 85, 87, 89, 92};

template <size_t N>
bool among(const unsigned (&list)[N], unsigned n) {
  for (unsigned v : list)
    if (v == n) return true;
  return false;
}

}  // namespace

VxCellsCollection::VxCellsCollection()
    : m_layers(sizeof(VX_LAYER_RECORD), 50), m_scales(sizeof(VX_SCALES_RECORD), 256),
      m_cells(sizeof(VX_CELL_RECORD), 512), m_nameIndex(4, 256), m_names8(1, 10000), m_namesW(2, 10000),
      m_props(4, VX_PROP_WORDS), m_fonts(4, 16), m_stars(4, 16), m_children(4, 16) {
  // From here on the property words exist and read as unset, so queries made before any map is
  // loaded find no stored value.
  ClearProperties();
}

// Unset is 0xFFFFFFFF, the same value word() gives beyond the table's end, so a failed allocation
// here reads like a map without properties.
void VxCellsCollection::ClearProperties() {
  for (cMemStruct* t : {&m_props, &m_nameIndex, &m_fonts, &m_stars, &m_children}) t->reset();
  uint32_t* words = reinterpret_cast<uint32_t*>(m_props.addEx(VX_PROP_WORDS));
  if (words)
    for (unsigned i = 0; i < VX_PROP_WORDS; ++i) words[i] = 0xFFFFFFFF;
}

VxCellsCollection::~VxCellsCollection() { Reset(); }

// This is a move, not a copy, which is why other is not const: its tables, reader and loaded cells
// change owner. Reset comes first, since the pointers taken over below would otherwise overwrite
// ones that still have to be deleted.
VxCellsCollection& VxCellsCollection::operator=(VxCellsCollection& other) {
  if (&other == this) return *this;
  Reset();
  for (auto [to, from] : {std::pair{&m_layers, &other.m_layers}, {&m_scales, &other.m_scales},
                          {&m_cells, &other.m_cells}, {&m_nameIndex, &other.m_nameIndex},
                          {&m_names8, &other.m_names8}, {&m_namesW, &other.m_namesW}, {&m_props, &other.m_props},
                          {&m_fonts, &other.m_fonts}, {&m_stars, &other.m_stars}, {&m_children, &other.m_children}})
    to->moveFrom(from);
  m_form = other.m_form;
  m_roadLines = other.m_roadLines;
  m_addresses = other.m_addresses;
  m_reader = other.m_reader;
  m_refsTotal = other.m_refsTotal;
  m_path.swap(other.m_path);
  m_catInfo.swap(other.m_catInfo);
  m_loaded = other.m_loaded;
  // The loaded cells refer back to their collection and must now ask this one.
  if (m_loaded) m_loaded->SetCollection(this);
  // Cleared so that the Reset in other's destructor does not delete what this collection now owns.
  other.m_loaded = nullptr;
  other.m_reader = nullptr;
  other.m_form = other.m_roadLines = other.m_addresses = 0;
  other.m_refsTotal = 0;
  return *this;
}

// Loaded cells go first, while the tables and the reader still exist. The pointers are nulled
// after each delete, so a second Reset, or the destructor after it, does no harm.
void VxCellsCollection::Reset() {
  // Loaded cells belong to the open file.
  delete m_loaded;
  m_loaded = nullptr;
  for (cMemStruct* t : {&m_layers, &m_scales, &m_cells, &m_names8, &m_namesW}) t->reset();
  delete m_reader;
  m_reader = nullptr;
  m_form = 0;
}

int VxCellsCollection::Reopen() { return m_reader ? m_reader->Reopen() : 0; }
void VxCellsCollection::CloseDataReader() {
  if (m_reader) m_reader->Close();
}

// The form is set from the extension before anything is read, so 1 tells the kind of file and not
// that it loaded. For an extension other than these two it stays untouched.
int VxCellsCollection::LoadMap(const vxchar* path, int* form, cFrame* frame) {
  m_loadFailure = "";
  if (!path) return refuse("no file named");
  if (hasExtension(path, u".dcm")) {
    if (form) *form = 0;
    return refuse("not a map container");
  }
  if (!hasExtension(path, u".vxmap")) return refuse("not a .vxmap file");
  if (form) *form = 1;
  return LoadVXMap(path, frame);
}

// Takes both extensions, where LoadMap refuses .dcm. A null path or another extension gives a
// plain 0 without a reason.
int VxCellsCollection::Fill(const vxchar* path, cFrame* frame) {
  if (!path) return 0;
  if (hasExtension(path, u".dcm")) return FillInternal(path, frame);
  if (hasExtension(path, u".vxmap")) return LoadVXMap(path, frame);
  return 0;
}

// One section: its descriptor at `at` in the header, its body read in one
// piece that must deliver exactly count x size bytes.
bool VxCellsCollection::readSection(const unsigned char* header, unsigned at, unsigned recordSize,
                                    cMemStruct* out) {
  const uint32_t offset = le32(header + at), count = le32(header + at + 4);
  // Emptied before the count is looked at, so a section with no records also clears what an
  // earlier load left.
  out->reset();
  if (!count) return true;
  // Multiplied in 64 bits: 0x40000000 records of 36 bytes would wrap to 0 in 32 bits and pass the
  // limit below.
  const uint64_t bytes = uint64_t(count) * recordSize;
  if (bytes > 0x7FFFFFFF || !m_reader->OpenCurrent(0, nullptr, offset, uint32_t(bytes))) return false;
  cMemStruct raw(1, 1);
  unsigned char* buf = raw.addEx(uint32_t(bytes));
  uint32_t got = 0;
  const bool ok = buf && m_reader->ReadCurrent(buf, uint32_t(bytes), &got, nullptr) && got == bytes;
  // Closed before ok is tested, so a failed read does not leave the section open.
  m_reader->CloseCurrent();
  if (!ok) return false;
  // The record's size in memory may differ from its stored size, so source and target advance by
  // their own steps.
  const unsigned size = out->getElemSize();
  unsigned char* dst = out->addEx(count);
  if (!dst) return false;
  for (uint32_t i = 0; i < count; ++i, buf += recordSize, dst += size) {
    // The table itself selects the decoder, because layers and scales both have 36 stored bytes
    // and the size could not tell them apart. The plain tables below go by size.
    if (out == &m_layers) decodeLayer(buf, reinterpret_cast<VX_LAYER_RECORD*>(dst));
    else if (out == &m_scales) decodeScales(buf, reinterpret_cast<VX_SCALES_RECORD*>(dst));
    else if (out == &m_cells) decodeCell(buf, reinterpret_cast<VX_CELL_RECORD*>(dst));
    else if (recordSize == 4) *reinterpret_cast<uint32_t*>(dst) = le32(buf);
    else if (recordSize == 2) *reinterpret_cast<uint16_t*>(dst) = le16(buf);
    else *dst = *buf;
  }
  return true;
}

// Every index a record holds points inside its table, and both name pools
// end in a terminator, so no later lookup reads outside them.
bool VxCellsCollection::checkLinks() const {
  const uint32_t n8 = m_names8.getCount(), nw = m_namesW.getCount(), groups = m_scales.getCount(),
                 cells = m_cells.getCount();
  // With a zero at the end of the pool, any offset below its count starts a text that ends inside
  // the pool. Offsets can then be checked by a simple comparison.
  if (n8 && *m_names8.getByIndex(n8 - 1, nullptr)) return false;
  if (nw && *reinterpret_cast<const uint16_t*>(m_namesW.getByIndex(nw - 1, nullptr))) return false;
  for (uint32_t i = 0; i < m_layers.getCount(); ++i) {
    const VX_LAYER_RECORD* l = layer(i);
    // A range may end exactly at the table's end: first group 10 with 6 groups needs a table of at
    // least 16.
    if (l->name8 >= n8 || l->nameW >= nw || uint32_t(l->firstScale) + l->scales > groups) return false;
  }
  for (uint32_t i = 0; i < groups; ++i) {
    const VX_SCALES_RECORD* g = reinterpret_cast<const VX_SCALES_RECORD*>(m_scales.getByIndex(i, nullptr));
    // A scale group may go without a name, marked 0xFFFFFFFF; layers and cells must have one.
    if ((g->name != 0xFFFFFFFF && g->name >= n8) || uint32_t(g->firstCell) + g->cells > cells) return false;
  }
  for (uint32_t i = 0; i < cells; ++i)
    if (cell(i)->name >= n8) return false;
  // FindCell uses these entries as cell numbers without a check of its own. Their order by name is
  // not tested here.
  for (uint32_t i = 0; i < m_nameIndex.getCount(); ++i)
    if (le32(m_nameIndex.getByIndex(i, nullptr)) >= cells) return false;
  for (uint32_t i = 0; i < m_children.getCount(); ++i)
    if (le32(m_children.getByIndex(i, nullptr)) >= n8) return false;
  return true;
}

int VxCellsCollection::LoadVXMap(const vxchar* path, cFrame* frame) {
  // The old map is dropped before the new file is opened, so a failed load leaves no map behind.
  Reset();
  try {
    return loadContainer(path, frame);
  } catch (...) {
    // Called inside the handler because a rethrow needs the exception still in flight; what it
    // lets pass is reported as lack of memory.
    VxRethrowUnlessNoMemory();
    return refuse("no memory to read it");
  }
}

int VxCellsCollection::loadContainer(const vxchar* path, cFrame* frame) {
  // Held by the member from the start, so when a later step fails or throws, the next Reset
  // deletes it.
  m_reader = new VxDataReaderVxFile();
  if (!path || !m_reader->Open(path)) return refuse("the file cannot be opened");
  m_path = path;
  unsigned char header[kHeaderSize];
  uint32_t got = 0;
  const bool read = m_reader->OpenCurrent(0, nullptr, 0, kHeaderSize) &&
                    m_reader->ReadCurrent(header, kHeaderSize, &got, nullptr) && got == kHeaderSize;
  m_reader->CloseCurrent();
  if (!read) return refuse("the file is shorter than a map's header");
  // Each call names a descriptor's place in the header and the stored record size. The first
  // section that fails ends the chain, and tables already read stay filled until the next Reset.
  if (!readSection(header, 24, 36, &m_layers) || !readSection(header, 32, 36, &m_scales) ||
      !readSection(header, 40, 60, &m_cells) || !readSection(header, 48, 4, &m_nameIndex) ||
      !readSection(header, 56, 1, &m_names8) || !readSection(header, 72, 4, &m_props) ||
      !readSection(header, 64, 2, &m_namesW) || !readSection(header, 80, 4, &m_children))
    return refuse("its header names tables outside the file");
  // Words 8 to 11 are read just below without a bounds test, so this count has to be checked
  // first.
  if (m_props.getCount() < 12) return refuse("it holds fewer than the 12 properties of a map");
  if (!checkLinks()) return refuse("its tables point outside one another");
  const uint32_t* p = reinterpret_cast<const uint32_t*>(m_props.getAll(nullptr));
  // The words are stored as bottom, left, top, right, while the frame takes left, bottom, right,
  // top.
  if (frame) *frame = cFrame(int32_t(p[9]), int32_t(p[8]), int32_t(p[11]), int32_t(p[10]));
  // Set last, so a form of 1 means that all sections were read and their links checked.
  m_form = 1;
  return 1;
}

// The index is a byte offset into the pool, not the number of a name. The pointer leads into the
// pool and ends with the next load or Reset.
const char* VxCellsCollection::Name8(uint32_t index) const {
  return index < m_names8.getCount() ? reinterpret_cast<const char*>(m_names8.getByIndex(index, nullptr)) : nullptr;
}
const vxchar* VxCellsCollection::NameW(uint32_t index) const {
  return index < m_namesW.getCount() ? reinterpret_cast<const vxchar*>(m_namesW.getByIndex(index, nullptr))
                                     : nullptr;
}

// Type 0 means no answer, 1 an integer, 5 an 8-bit text and 9 the file handle. Handle, font count
// and star count come from the live objects, not from their words. The bounds test still applies
// to them, so a map with too few words gives no answer there either.
int VxCellsCollection::GetProperty(VX_MAP_PROPERTY n, VX_VARIANT* out) {
  VX_VARIANT v{0, {0}};
  const uint32_t count = m_props.getCount();
  if (n < count) {
    const uint32_t word = *reinterpret_cast<const uint32_t*>(m_props.getByIndex(n, nullptr));
    if (n == VX_PROP_HANDLE) {
      v.v.p = m_reader ? m_reader->GetHandle() : nullptr;
      v.type = v.v.p ? 9 : 0;
    } else if (n == VX_PROP_FONTS || n == VX_PROP_STARS) {
      v.type = 1;
      v.v.l = vxlong((n == VX_PROP_FONTS ? m_fonts : m_stars).getCount());
    } else if (word != 0xFFFFFFFF && among(kIntegerProps, n)) {
      v.type = 1;
      v.v.l = vxlong(word);
    } else if (word != 0xFFFFFFFF && among(kTextProps, n) && Name8(word)) {
      v.type = 5;
      v.v.a = Name8(word);
    }
  }
  // Written on failure too, with type 0, so the caller never sees an old value. With a null out
  // the call only tells whether there is an answer.
  if (out) *out = v;
  return v.type != 0;
}

// Serves the two lists whose sizes GetProperty gives. Their entries are name offsets, checked here
// at each query.
int VxCellsCollection::GetIndProperty(VX_MAP_PROPERTY n, uint32_t i, VX_VARIANT* out) {
  VX_VARIANT v{0, {0}};
  const cMemStruct* list = n == VX_PROP_FONT ? &m_fonts : (n == VX_PROP_STAR ? &m_stars : nullptr);
  if (list && i < list->getCount() && Name8(le32(list->getByIndex(i, nullptr)))) {
    v.type = 5;
    v.v.a = Name8(le32(list->getByIndex(i, nullptr)));
  }
  if (out) *out = v;
  return v.type != 0;
}

uint32_t* VxCellsCollection::GetPropsPtr(uint32_t* count) {
  if (count) *count = m_props.getCount();
  return reinterpret_cast<uint32_t*>(m_props.getAll(nullptr));
}

// A property word, 0xFFFFFFFF beyond the words the map holds.
uint32_t VxCellsCollection::word(unsigned i) const {
  return i < m_props.getCount() ? le32(m_props.getByIndex(i, nullptr)) : 0xFFFFFFFF;
}

// The cast to a signed word gives west and south their minus sign. Each output may be null.
void VxCellsCollection::GetMapGeoFrame(double* right, double* top, double* left, double* bottom) {
  if (right) *right = int32_t(word(11)) * kDegreesPerUnit;
  if (top) *top = int32_t(word(10)) * kDegreesPerUnit;
  if (left) *left = int32_t(word(9)) * kDegreesPerUnit;
  if (bottom) *bottom = int32_t(word(8)) * kDegreesPerUnit;
}

void VxCellsCollection::GetMainPoint(double* lon, double* lat, uint32_t* scale) {
  // A map may hold just 12 words, and then 12 and 13 are absent: word() gives 0xFFFFFFFF, which as
  // a signed word is -1 unit, a hair below 0 degrees.
  if (lon) *lon = int32_t(word(13)) * kDegreesPerUnit;
  if (lat) *lat = int32_t(word(12)) * kDegreesPerUnit;
  if (scale) *scale = word(7);
}

VX_LAYER_RECORD* VxCellsCollection::layer(uint32_t i) const {
  return i < m_layers.getCount() ? reinterpret_cast<VX_LAYER_RECORD*>(m_layers.getByIndex(i, nullptr)) : nullptr;
}
// The index counts within the layer: with a first group of 10, i = 2 is record 12 of the shared
// table. A bad layer or index gives null, which the queries below pass on as 0.
VX_SCALES_RECORD* VxCellsCollection::group(uint32_t l, uint32_t i) const {
  const VX_LAYER_RECORD* r = layer(l);
  if (!r || i >= r->scales || uint32_t(r->firstScale) + i >= m_scales.getCount()) return nullptr;
  return reinterpret_cast<VX_SCALES_RECORD*>(m_scales.getByIndex(r->firstScale + i, nullptr));
}
VX_CELL_RECORD* VxCellsCollection::cell(uint32_t i) const {
  return i < m_cells.getCount() ? reinterpret_cast<VX_CELL_RECORD*>(m_cells.getByIndex(i, nullptr)) : nullptr;
}

int VxCellsCollection::GetLeyerInfoS(uint32_t l, uint32_t* scales, cFrame* frame, const char** name, int* on) {
  const VX_LAYER_RECORD* r = layer(l);
  if (!r) return 0;
  if (scales) *scales = r->scales;
  if (frame) *frame = r->frame;
  if (name) *name = Name8(r->name8);
  if (on) *on = int(r->on);
  return 1;
}
int VxCellsCollection::GetLeyerInfoU(uint32_t l, uint32_t* scales, cFrame* frame, const vxchar** name, int* on) {
  const VX_LAYER_RECORD* r = layer(l);
  if (!r) return 0;
  if (scales) *scales = r->scales;
  if (frame) *frame = r->frame;
  if (name) *name = NameW(r->nameW);
  if (on) *on = int(r->on);
  return 1;
}
int VxCellsCollection::IsPoiLayer(uint32_t l) {
  const VX_LAYER_RECORD* r = layer(l);
  return r && r->poi == 1;
}
// Changes only the record in memory; loading the map again brings back the file's setting.
int VxCellsCollection::SetLayerOnOff(uint32_t l, int on) {
  VX_LAYER_RECORD* r = layer(l);
  if (!r) return 0;
  r->on = on ? 1 : 0;
  return 1;
}

int VxCellsCollection::GetScalesInfo(uint32_t l, uint32_t g, uint32_t* cells, cFrame* frame, uint32_t* lower,
                                     uint32_t* upper, uint32_t* priority, const char** name) {
  const VX_SCALES_RECORD* r = group(l, g);
  if (!r) return 0;
  if (cells) *cells = r->cells;
  if (frame) *frame = r->frame;
  if (lower) *lower = r->lower;
  if (upper) *upper = r->upper;
  if (priority) *priority = r->priority;
  if (name) *name = r->name == 0xFFFFFFFF ? nullptr : Name8(r->name);
  return 1;
}

// 0xFFFFFFFF leaves a value as it is and therefore cannot itself be set. Lower and upper are not
// compared with each other.
int VxCellsCollection::SetScalesRange(uint32_t l, uint32_t g, uint32_t lower, uint32_t upper, uint32_t priority) {
  VX_SCALES_RECORD* r = group(l, g);
  if (!r) return 0;
  if (lower != 0xFFFFFFFF) r->lower = lower;
  if (upper != 0xFFFFFFFF) r->upper = upper;
  if (priority != 0xFFFFFFFF) r->priority = priority;
  return 1;
}

// Turns a place within a group into the collection-wide cell index the cell queries take: with a
// first cell of 40, i = 3 gives 43.
int VxCellsCollection::GetAbsCollectCellIndex(uint32_t l, uint32_t g, uint32_t i, uint32_t* out) {
  const VX_SCALES_RECORD* r = group(l, g);
  if (!r || i >= r->cells) return 0;
  if (out) *out = r->firstCell + i;
  return 1;
}

const char* VxCellsCollection::GetCellName(uint32_t i) {
  const VX_CELL_RECORD* r = cell(i);
  return r ? Name8(r->name) : nullptr;
}

// A binary search over m_nameIndex, which lists cell numbers in the order of their names. It works
// only if that order is the one StringCompareS follows. Among equal names any one may be returned;
// an empty index gives -1.
int VxCellsCollection::FindCell(const char* name) {
  if (!name) return -1;
  uint32_t lo = 0, hi = m_nameIndex.getCount();
  while (lo < hi) {
    const uint32_t mid = (lo + hi) / 2, at = le32(m_nameIndex.getByIndex(mid, nullptr));
    const int c = cStrProc::StringCompareS(name, GetCellName(at), 0, static_cast<unsigned*>(nullptr));
    if (c == 0) return int(at);
    // The range is half open, so hi moves to mid and lo past it. With 5 entries the first look is
    // at 2; a name sorting after it leaves 3 to 5, and the next look is at 4.
    if (c > 0) lo = mid + 1;
    else hi = mid;
  }
  return -1;
}

int VxCellsCollection::GetCellGeoFrame(uint32_t i, cFrame* frame) {
  const VX_CELL_RECORD* r = cell(i);
  if (!r) return 0;
  if (frame) *frame = r->frame;
  return 1;
}
// Hands out the record itself, so changes made through it are seen by later queries. For a bad
// index out becomes null.
int VxCellsCollection::GetCollectCellRecord(uint32_t i, VX_CELL_RECORD** out) {
  VX_CELL_RECORD* r = cell(i);
  if (out) *out = r;
  return r != nullptr;
}
int VxCellsCollection::GetCellCaheIndex(uint32_t i, uint32_t* slot) {
  const VX_CELL_RECORD* r = cell(i);
  if (!r) return 0;
  if (slot) *slot = r->cacheSlot;
  return 1;
}
int VxCellsCollection::SetCellCaheIndex(uint32_t i, uint32_t slot) {
  VX_CELL_RECORD* r = cell(i);
  if (!r) return 0;
  r->cacheSlot = slot;
  return 1;
}
// Returns the new count, or -1 for an unknown cell. The collection's total moves together with the
// cell's count, here and in ReleaseCellRef.
int VxCellsCollection::AddCellRef(uint32_t i) {
  VX_CELL_RECORD* r = cell(i);
  if (!r) return -1;
  ++m_refsTotal;
  return int(++r->refs);
}
int VxCellsCollection::ReleaseCellRef(uint32_t i) {
  VX_CELL_RECORD* r = cell(i);
  if (!r) return -1;
  // A count of 0 has no holder left: a release from a set made before the
  // map was closed and opened again must not take the fresh count below 0.
  if (!r->refs) return 0;
  --m_refsTotal;
  return int(--r->refs);
}
int VxCellsCollection::GetCellRefs(uint32_t i) {
  const VX_CELL_RECORD* r = cell(i);
  return r ? int(r->refs) : -1;
}
int VxCellsCollection::IsInfRouter(uint32_t i) { return word(VX_PROP_INF_ROUTER_CELL) == i; }

// 0xFFFFFFFF says the map is not marked as a region map, which differs from 0, a region map
// without children.
uint32_t VxCellsCollection::GetChildsNumber() {
  const uint32_t region = word(VX_PROP_REGION_MAP);
  return region && region != 0xFFFFFFFF ? m_children.getCount() : 0xFFFFFFFF;
}
const char* VxCellsCollection::GetChildName(uint32_t i) {
  return i < m_children.getCount() ? Name8(le32(m_children.getByIndex(i, nullptr))) : nullptr;
}

void VxCellsCollection::FormCatInfoFileName() {
  VXString p(m_path);
  const size_t dot = p.find_last_of(u'.'), slash = p.find_last_of(u'/');
  // A dot counts as the start of an extension only after the last slash: "maps/city.vxmap" becomes
  // "maps/city.cti", while "a.b/city" keeps its folder name and becomes "a.b/city.cti".
  if (dot != VXString::npos && (slash == VXString::npos || dot > slash)) p.erase(dot);
  p += u".cti";
  m_catInfo = p;
}

// Appends one line to the file named by FormCatInfoFileName, which must have run before; with an
// empty name nothing is written.
int VxCellsCollection::StoreTag(const char* name, uint32_t value) {
  if (!name || m_catInfo.empty()) return 0;
  char line[512];
  const int n = std::snprintf(line, sizeof line, "%s = %u\r\n", name, value);
  // A line that does not fit is refused whole rather than written cut off.
  if (n <= 0 || n >= int(sizeof line)) return 0;
  FILE* f = vxwfopen(m_catInfo.c_str(), u"ab");
  if (!f) return 0;
  const bool ok = std::fwrite(line, 1, size_t(n), f) == size_t(n);
  // fclose stands first so that the file is closed even after a failed write, and because buffered
  // data may fail only at closing.
  return std::fclose(f) == 0 && ok;
}

int VxCellsCollection::ScanTag(const char* text, const char* tag, uint32_t* value) {
  // The value must come in as 0xFFFFFFFF or 0xFFFFFFFE, so one that is already filled is not
  // overwritten by a later text.
  if (!text || !tag || !value || (*value != 0xFFFFFFFF && *value != 0xFFFFFFFE)) return 0;
  const char* at = std::strstr(text, tag);
  if (!at) return 0;
  at += std::strlen(tag);
  // Steps over the separator StoreTag writes: for "tag = 12" the number is read from "12".
  if (std::strncmp(at, " = ", 3) == 0) at += 3;
  const char* end = nullptr;
  *value = uint32_t(cStrProc::TokenToLongS(at, &end));
  return 1;
}

void VxCellsCollection::OutCatStr(cMemStruct* out, const char* text, int width, const char* a, const char* b) {
  if (!out) return;
  a = a ? a : "";
  b = b ? b : "";
  text = text ? text : "";
  // Only text is cut to fit the width; a and b go out whole and the "; " is not counted. Width 10
  // with a of 2 and b of 3 characters leaves 5 for text. At least one character is allowed, even
  // when a and b fill the width.
  int room = width - int(std::strlen(a)) - int(std::strlen(b));
  if (room < 1) room = 1;
  const size_t n = std::min(std::strlen(text), size_t(room));
  for (const auto& [s, len] : {std::pair{a, std::strlen(a)}, {b, std::strlen(b)}, {"; ", size_t(2)}, {text, n}})
    if (len) out->add(unsigned(len), nullptr, s);
}

int VxCellsCollection::ConvertToVXMap(int* done) {
  if (done) *done = 1;
  return 0;
}
int VxCellsCollection::ConvertToBcm() { return 0; }
