/*
 * Gathers points of interest, from single calls or from text files with fields split by bars, and
 * writes them as one indexed container. Each POI becomes a packed record in a shared pool, with an
 * entry in m_refs keeping its place, length, region and code. Process reorders the pool by grid
 * cell and code, builds the cell, run and word tables over it, enciphers it and checks the tables
 * against each other; write then lays everything out as sections. Starting the container and
 * adding a region come before the first POI, and the names must be indexed before they are
 * enciphered.
 */
#include "mapdata/tools/poi_container.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/checksums/simple_scrambler.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/wide_string.h"
#include "foundation/time/dev_time.h"
#include "platform/file_attr.h"

namespace {

constexpr uint32_t kHead = 12;        // latitude, longitude, length, code or name length
constexpr uint32_t kCellSize = 36;    // the cell table's entries
constexpr uint32_t kShortCell = 20;   // the short cell table's
constexpr uint32_t kRunSize = 20;
constexpr uint32_t kWordSize = 12;
constexpr uint32_t kMaxWordAt = 121;  // 12 + 2 x 121 still fits the word's one-byte offset
const vxchar kWordSeparators[] = u" (^|.,-";
const vxchar kSkipSet[] = u" \t#$%^-|/({[.,@'\\\"\u00AB\r\n";

// Zero is never a member, which is what stops skipped at the end of a text.
bool isIn(const vxchar* set, vxchar c) { return c && cStrProc::FindFirstCharU(set, c) != nullptr; }

// Texts inside records are byte-packed UTF-16, read unit by unit.
const uint8_t* skipped(const uint8_t* t) {
  while (isIn(kSkipSet, vxle::get16(t))) t += 2;
  return t;
}

// Names compared on their capital forms, to the end of the text.
int compareCapitals(const uint8_t* a, const uint8_t* b) {
  // Both texts must end in a zero unit. As zero is the lowest value, a name sorts before a longer
  // one that begins with it: "ab" comes before "ABC".
  for (;; a += 2, b += 2) {
    const vxchar ca = cStrProc::SmallToCapitalCharW(vxle::get16(a)), cb = cStrProc::SmallToCapitalCharW(vxle::get16(b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

uint32_t nameUnits(const uint8_t* record, uint32_t length) {
  uint32_t n = 0;
  while (kHead + 2 * n + 1 < length && vxle::get16(record + kHead + 2 * n)) ++n;
  return n;
}

// A degree value within the 32-bit units, else false.
bool toUnits(double degrees, int32_t* out) {
  const double u = std::trunc(degrees * kVxUnitsPerDegree);
  // Tested before the cast, since converting a double outside the range is undefined. The negated
  // form also refuses NaN, for which both comparisons are false.
  if (!(u >= -2147483648.0 && u <= 2147483647.0)) return false;
  *out = int32_t(u);
  return true;
}

}  // namespace

VxPoiContainer::VxPoiContainer() { Reset(); }
VxPoiContainer::~VxPoiContainer() { Reset(); }

void VxPoiContainer::Reset() {
  m_letters.clear();
  m_words.clear();
  m_wordBytes.clear();
  m_records.clear();
  m_regions.clear();
  m_cells.clear();
  m_runs.clear();
  m_largest = 0;
  m_extent.Clear();
}

// Belongs before the first POI, because it clears the extent that AddNextPoi widens and from which
// the grid is later computed.
void VxPoiContainer::StartPoiContainer(const vxchar* topic) {
  VxFailOnNoMemory("start a POI container", [&] {
    m_letters.clear();
    m_topic.clear();
    VxPutTopic(&m_topic, topic);
    VxPut16(&m_topic, 0);
    m_extent.Clear();
    return 1;
  });
}

// The index stays -1 unless the region was stored; otherwise it is the number to pass to
// AddNextPoi.
int VxPoiContainer::AddRegion(const vxchar* name) {
  int index = -1;
  VxFailOnNoMemory("add a POI region", [&] {
    index = VxPutRegion(&m_regions, 0, VxPutPoolName(&m_regionNames, name));
    return 1;
  });
  return index;
}

const vxchar* VxPoiContainer::StrItemToWStr(const char* text, unsigned length, unsigned codePage) {
  const vxchar* out = nullptr;
  VxFailOnNoMemory("convert a POI text", [&] { return (out = m_text.Convert(text, length, codePage)) != nullptr; });
  return out;
}

// The arguments are checked before anything is stored, so a refused POI leaves no trace. A name
// attribute must be text of at most 255 units, with null taken as empty; a negative nameAttribute
// gives an empty name.
bool VxPoiContainer::AddNextPoi(double latitude, double longitude, int region, unsigned short objectCode,
                                int attributeCount, VX_ATTRIBUTE* attributes, int nameAttribute, int) {
  if (objectCode >= kCodeLimit || attributeCount < 0 || (attributeCount && !attributes)) return false;
  const vxchar* name = u"";
  uint16_t nameCode = 0;
  if (nameAttribute >= 0) {
    if (nameAttribute >= attributeCount || attributes[nameAttribute].value.type != VX_ATTR_TEXT) return false;
    name = attributes[nameAttribute].value.v.s ? attributes[nameAttribute].value.v.s : u"";
    if (cStrProc::GetStrLengthU(name) > 255) return false;
    nameCode = attributes[nameAttribute].code;
  }
  int32_t lat = 0, lon = 0;
  // A region entry takes 12 bytes, so the division gives the number of regions added so far.
  if (region < 0 || size_t(region) >= m_regions.size() / 12 || !toUnits(latitude, &lat) || !toUnits(longitude, &lon))
    return false;
  const bool added = VxFailOnNoMemory("add a POI", [&] {
    m_codes.reserve(m_codes.size() + 1);  // so the insert below cannot fail after the record went in
    if (!addRecord(lat, lon, objectCode, name, nameCode, attributeCount, attributes, nameAttribute)) return 0;
    // Keeps the list of codes ascending and free of duplicates, the form in which it is written
    // out.
    auto at = std::lower_bound(m_codes.begin(), m_codes.end(), objectCode);
    if (at == m_codes.end() || *at != objectCode) m_codes.insert(at, objectCode);
    return 1;
  });
  if (!added) return false;
  m_refs.back().region = uint32_t(region);
  m_extent.Widen(lat, lon);
  return true;
}

// The record goes to the pool only once it is whole and within its limits.
bool VxPoiContainer::addRecord(int32_t lat, int32_t lon, uint16_t code, const vxchar* name, uint16_t nameCode,
                               int count, const VX_ATTRIBUTE* attrs, int nameAttribute) {
  VxBytes r;
  VxPut32(&r, uint32_t(lat));
  VxPut32(&r, uint32_t(lon));
  // Placeholder for the record length, filled in at offset 8 once the size is known.
  VxPut16(&r, 0);
  VxPut16(&r, code);
  VxPutText(&r, name);
  VxPut32(&r, 0xFFFFFFFF);
  VxPut16(&r, code);
  VxPut16(&r, nameCode);
  if (!VxPutAttributes(&r, attrs, count, nameAttribute)) return false;
  // The length has to fit its 16-bit field; 65535 itself is refused as well.
  if (r.size() >= 65535) return false;
  VxPutAt16(&r, 8, uint16_t(r.size()));
  // The pool size before the insert is the record's offset, so the reference must be made first.
  m_refs.push_back(Ref{uint32_t(m_records.size()), uint32_t(r.size()), 0, code});
  m_records.insert(m_records.end(), r.begin(), r.end());
  m_largest = std::max(m_largest, uint32_t(r.size()));
  return true;
}

// A zero width or height (all POI on one meridian or parallel) puts every
// POI in column or row 0.
uint16_t VxPoiContainer::ComputeSpaceIndex(const uint8_t* record) const {
  // Widened to 64 bits so that the difference of two coordinates of opposite sign cannot overflow.
  // With a cell width of 100, a POI 250 units east of lon1 falls in column 2. One on the far edge
  // would come out as kColumns and is drawn back into the last column; rows work alike.
  const int64_t lat = int32_t(vxle::get32(record)), lon = int32_t(vxle::get32(record + 4));
  uint32_t col = m_cellWidth > 0 ? uint32_t(double(lon - m_extent.lon1) / m_cellWidth) : 0;
  uint32_t row = m_cellHeight > 0 ? uint32_t(double(lat - m_extent.lat1) / m_cellHeight) : 0;
  if (col >= kColumns) col = kColumns - 1;
  if (row >= kRows) row = kRows - 1;
  return uint16_t(col + row * kColumns);
}

// Expects plain records in the order they were added, with m_refs matching them, and leaves the
// pool reordered and enciphered. It is therefore a single final step over a filled container, not
// something to repeat on its own result.
bool VxPoiContainer::Process() {
  return VxFailOnNoMemory("index the POI", [&] {
    m_runs.clear();
    m_cells.clear();
    m_words.clear();
    m_wordBytes.clear();
    // An empty container fails here, and WritePoiContainer then creates no file.
    if (m_refs.empty()) return 0;
    m_cellWidth = (double(m_extent.lon2) - m_extent.lon1) / kColumns;
    m_cellHeight = (double(m_extent.lat2) - m_extent.lat1) / kRows;
    if (!sortRecords()) return 0;
    sortWords();
    vx_vector<vxchar> firsts;
    for (Word& w : m_words) {
      const uint8_t* t = skipped(m_records.data() + w.text);
      // The second letter is read only if there is a first one; otherwise t stands at the
      // terminator and t + 2 would lie beyond the text.
      w.second = vxle::get16(t) ? vxle::get16(t + 2) : 0;
      firsts.push_back(vxle::get16(t));
      // The fields add up to kWordSize: 4 for the record offset, 2 each for region and second
      // letter, 1 for the word's offset, 1 of zero and 2 for the code. A change here must change
      // that constant too.
      VxPut32(&m_wordBytes, w.record);
      VxPut16(&m_wordBytes, uint16_t(w.region));
      VxPut16(&m_wordBytes, w.second);
      m_wordBytes.push_back(w.offset);
      m_wordBytes.push_back(0);
      VxPut16(&m_wordBytes, w.code);
    }
    VxFirstLetterTable(firsts, &m_letters);
      // Must follow the word sort and the letter table, which read the plain names. The
      // cross-check can come after it because it looks only at the cell and run tables.
      encipher();
    return crossCheck() ? 1 : 0;
  }) != 0;
}

// Records copied in cell order into a new pool, with the cell table and the
// runs of one code within a cell; the word entries of each name.
bool VxPoiContainer::sortRecords() {
  vx_vector<uint16_t> cellOf(m_refs.size());
  vx_vector<uint32_t> order(m_refs.size());
  for (size_t i = 0; i < m_refs.size(); ++i) {
    cellOf[i] = ComputeSpaceIndex(m_records.data() + m_refs[i].offset);
    order[i] = uint32_t(i);
  }
  // CmpPoiCoords: ascending cell; in one cell the larger object code first.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    // The sort is stable, so POI of equal cell and code keep the order in which they were added.
    if (cellOf[a] != cellOf[b]) return cellOf[a] < cellOf[b];
    return m_refs[a].code > m_refs[b].code;
  });
  VxBytes pool;
  pool.reserve(m_records.size());
  m_cells.assign(size_t(kColumns) * kRows * kCellSize, 0);
  int prevCell = -1;
  uint32_t prevCode = 0, cellFirst = 0;
  size_t run = 0;
  // A run's byte length is known only when the next run begins or the records end, so it is filled
  // in late as the pool size less the run's start.
  auto closeRun = [&] {
    if (!m_runs.empty()) VxPutAt32(&m_runs, run + 8, uint32_t(pool.size()) - vxle::get32(m_runs.data() + run + 4));
  };
  auto closeCell = [&] {
    if (prevCell < 0) return;
    const size_t c = size_t(prevCell) * kCellSize;
    VxPutAt32(&m_cells, c + 4, uint32_t(pool.size()) - vxle::get32(m_cells.data() + c));
    VxPutAt32(&m_cells, c + 24, uint32_t(m_runs.size() / kRunSize) - vxle::get32(m_cells.data() + c + 20));
  };
  for (uint32_t p = 0; p < order.size(); ++p) {
    const Ref& ref = m_refs[order[p]];
    const int cell = cellOf[order[p]];
    if (cell >= kColumns * kRows || cell < prevCell) return false;
    const bool newCell = cell != prevCell;
    const uint16_t code = ref.code & 0x3FFF;
    if (newCell || code != prevCode) {
      closeRun();
      // The old cell must be closed before the new run is appended, or its run count would come
      // out one too high.
      if (newCell) {
        closeCell();
        const size_t c = size_t(cell) * kCellSize;
        VxPutAt32(&m_cells, c, uint32_t(pool.size()));
        VxPutAt32(&m_cells, c + 20, uint32_t(m_runs.size() / kRunSize));
        std::memset(m_cells.data() + c + 28, 0xFF, 8);
        cellFirst = p;
      }
      // For records of 40, 60 and 50 bytes with codes 9, 9 and 4 in the first cell, the first run
      // has start 0, 100 bytes, first record 0 and count 2, and the second has start 100, 50
      // bytes, first record 2 and count 1. The cell gets start 0, 150 bytes, 3 records and 2 runs.
      run = m_runs.size();
      VxPut16(&m_runs, code);
      VxPut16(&m_runs, 0);
      VxPut32(&m_runs, uint32_t(pool.size()));
      VxPut32(&m_runs, 0);
      VxPut32(&m_runs, p - cellFirst);  // the reader counts from the cell's first record
      VxPut32(&m_runs, 1);
    } else {
      VxPutAt32(&m_runs, run + 16, vxle::get32(m_runs.data() + run + 16) + 1);
    }
    const size_t c = size_t(cell) * kCellSize;
    VxPutAt32(&m_cells, c + 8, vxle::get32(m_cells.data() + c + 8) + 1);
    const uint32_t at = uint32_t(pool.size());
    pool.insert(pool.end(), m_records.begin() + ref.offset, m_records.begin() + ref.offset + ref.length);
    // Replaces the object code at offset 10 by the name's length plus one, so 1 for an empty name.
    // The code is not lost: it is also held behind the name and in the run.
    VxPutAt16(&pool, at + 10, uint16_t(nameUnits(pool.data() + at, ref.length) + 1));
    prevCell = cell, prevCode = code;
  }
  closeRun();
  closeCell();
  m_records.swap(pool);
  // The offsets in m_refs still describe the old pool, so each record's new place is found by
  // adding up the lengths in sorted order.
  for (uint32_t p = 0, at = 0; p < order.size(); ++p) {
    const Ref& ref = m_refs[order[p]];
    addWords(at, ref.region, ref.code);
    at += ref.length;
  }
  return true;
}

// The name's start, then each further token up to the first one-letter token
// that a separator follows. A word past character 121 cannot take the
// one-byte offset and is left out.
void VxPoiContainer::addWords(uint32_t record, uint32_t region, uint16_t code) {
  vx_vector<vxchar> units;
  for (const uint8_t* p = m_records.data() + record + kHead; vxle::get16(p); p += 2) units.push_back(vxle::get16(p));
  const size_t n = units.size();
  if (n == 0) return;
  auto add = [&](size_t at) {
    // Two positions are kept: a one-byte offset from the record for the file, and the place in the
    // whole pool for sorting.
    m_words.push_back(Word{record, region, 0, uint8_t(kHead + 2 * at), uint16_t(code & 0x3FFF),
                           uint32_t(record + kHead + 2 * at)});
  };
  // "Cafe de Paris" gives words at characters 0, 5 and 8, with offsets 12, 22 and 28.
  add(0);
  for (size_t i = 0; i < n;) {
    while (i < n && isIn(kWordSeparators, units[i])) ++i;
    if (i >= n) break;
    const size_t start = i;
    while (i < n && !isIn(kWordSeparators, units[i])) ++i;
    // In "Bar B Lane" the lone B ends the search, so Lane is not indexed. In "Bar B" it closes the
    // name and is kept as a word.
    if (i - start == 1 && i < n) break;
    // Character 121 gives offset 12 + 242 = 254, while 122 would give 256 and wrap to 0 in a byte.
    // Later words lie further on, so the loop can end here.
    if (start > kMaxWordAt) break;
    if (start) add(start);
  }
}

// CmpItemInds: each word's text to the end of its name, the skip set passed
// over, on capital forms.
void VxPoiContainer::sortWords() {
  const uint8_t* r = m_records.data();
  // A word that begins with a skipped character sorts under the letter after it, "(Old" under O.
  // The letters gathered in Process pass over the same set, and the two must agree for the letter
  // table to fit the order.
  std::stable_sort(m_words.begin(), m_words.end(), [r](const Word& a, const Word& b) {
    return compareCapitals(skipped(r + a.text), skipped(r + b.text)) < 0;
  });
}

void VxPoiContainer::encipher() {
  const cSimpleCrypt crypt;
  for (size_t at = 0; at + kHead <= m_records.size();) {
    uint8_t* r = m_records.data() + at;
    // The length lies inside the head, so it must be read before the head is enciphered; the walk
    // to the next record depends on it. Head and remainder are enciphered separately, so the head
    // can be recovered on its own.
    const uint32_t length = vxle::get16(r + 8);
    crypt.encrypt(r, kHead);
    crypt.encrypt(r + kHead, length - kHead);
    at += length;
  }
}

// Each cell that holds POI must begin where its first run begins, and the bytes of its runs must
// add up to its own. Over the whole grid, the cells and the runs must each count as many POI as
// were added.
bool VxPoiContainer::crossCheck() const {
  uint64_t cellPoi = 0, runPoi = 0;
  const uint32_t runs = uint32_t(m_runs.size() / kRunSize);
  for (uint32_t c = 0; c < uint32_t(kColumns) * kRows; ++c) {
    const uint8_t* e = m_cells.data() + size_t(c) * kCellSize;
    const uint32_t first = vxle::get32(e), bytes = vxle::get32(e + 4), count = vxle::get32(e + 8);
    const uint32_t firstRun = vxle::get32(e + 20), runCount = vxle::get32(e + 24);
    cellPoi += count;
    if (!count) continue;
    // The sum is made in 64 bits so that a bad entry cannot wrap around and pass.
    if (!runCount || firstRun + uint64_t(runCount) > runs) return false;
    if (vxle::get32(m_runs.data() + size_t(firstRun) * kRunSize + 4) != first) return false;
    uint64_t sum = 0;
    for (uint32_t k = firstRun; k < firstRun + runCount; ++k) sum += vxle::get32(m_runs.data() + size_t(k) * kRunSize + 8);
    if (sum != bytes) return false;
  }
  for (uint32_t k = 0; k < runs; ++k) runPoi += vxle::get32(m_runs.data() + size_t(k) * kRunSize + 16);
  return runs && cellPoi == m_refs.size() && runPoi == m_refs.size();
}

bool VxPoiContainer::WritePoiContainer(const vxchar* outputPath) {
  // Indexing comes before the writer is made, so a failure there does not touch the output path.
  if (!Process()) return false;
  return VxFailOnNoMemory("write a POI container", [&] {
    VxSearchFileWriter w(outputPath);
    if (!w.Created()) return 0;
    write(&w);
    return w.Finish() ? 1 : 0;
  }) != 0;
}

void VxPoiContainer::write(VxSearchFileWriter* w) {
  VxBytes shortCells;
  // The short table repeats the first three words of each full entry (start, bytes and count) and
  // adds two fixed words, 20 bytes in all. Empty cells are written too, so an entry's position
  // remains its cell number.
  for (size_t c = 0; c < m_cells.size(); c += kCellSize) {
    for (int k = 0; k < 3; ++k) VxPut32(&shortCells, vxle::get32(m_cells.data() + c + 4 * k));
    VxPut32(&shortCells, 0xFFFFFFFF);
    VxPut32(&shortCells, 0);
  }
  w->Head(kVersion, kKind, m_largest, m_extent, kColumns, kRows, 1);  // flag 1: records enciphered
  VxBytes& h = w->Header();
  VxPutAt16(&h, 6, cDevTime::CreateTimeStampInWord());
  VxPutAt32(&h, 188, cDevTime::CreateTimeStamp());
  // The enciphered records count twice: once here, once as their section.
  w->AddChecksum(VxSectionChecksum(m_records.data(), m_records.size()));
  w->RegionSections(m_regions, m_regionNames, m_letters);
  w->Section(112, m_wordBytes.data(), uint32_t(m_wordBytes.size() / kWordSize), kWordSize, false);
  w->Section(120, shortCells.data(), uint32_t(shortCells.size() / kShortCell), kShortCell, false);
  w->Section(128, m_topic.data(), uint32_t(m_topic.size() / 2), 2, false);
  w->Section(136, m_records.data(), uint32_t(m_records.size()), 1, false);
  VxBytes codes;
  for (uint16_t c : m_codes) VxPut16(&codes, c);
  w->Section(80, codes.data(), uint32_t(m_codes.size()), 2, false);
  w->Section(164, m_cells.data(), uint32_t(m_cells.size() / kCellSize), kCellSize, true);
  w->Section(176, m_runs.data(), uint32_t(m_runs.size() / kRunSize), kRunSize, true);
}

bool VxPoiContainer::CreateUserPoiFromFiles(const vxchar* folder, const vxchar* outputPath, const vxchar* topic) {
  if (!folder || !outputPath) return false;
  const int ok = VxFailOnNoMemory("import POI text files", [&] {
    cBinaryFile output;
    output.setFileNameU(outputPath);
    VXString mask;
    mask.Assign(output.getFileNameW());
    mask += u".*.txt";
    std::unique_ptr<VxFileAttrCont> list(GetFileAttrCont());
    const int count = list ? list->GetCount(folder, mask.c_str()) : 0;
    // Finding no matching file fails before StartPoiContainer, which leaves the container's state
    // as it was.
    if (count <= 0) return 0;
    StartPoiContainer(topic);
    // The cast holds only as long as GetFileAttrCont returns the Android list, whose entries
    // supply the file names.
    VxFileAttrContAndroid* entries = static_cast<VxFileAttrContAndroid*>(list.get());
    for (int i = 0; i < count; ++i) {
      if (!list->IsFile(unsigned(i))) continue;
      VXString path;
      path.Assign(folder);
      path += u"/";
      path += entries->m_list[size_t(i)].name;
      cBinaryFile file;
      file.setFileNameU(path.c_str());
      VXString region;
      region.Assign(file.getFileNameW());
      // A file that is skipped returns true and the import goes on; false ends it, and nothing is
      // written.
      if (!addFile(path.c_str(), region.c_str())) return 0;
    }
    return 1;
  });
  return ok && WritePoiContainer(outputPath);
}

namespace {

// The fields of one line, separated by "|"; the line ends at CR or LF.
struct Line {
  const char* field[6];
  unsigned length[6];
  int count = 0;
};

// The fields point into the caller's text and are not terminated, so they must be used with their
// lengths. At least one field is always stored, and "a|b||c" gives four, the third of length 0.
// What follows a sixth field is left for the caller to pass over.
Line splitLine(const char* at, const char* end) {
  Line line;
  while (line.count < 6) {
    const char* stop = at;
    while (stop < end && *stop != '|' && *stop != '\r' && *stop != '\n') ++stop;
    line.field[line.count] = at;
    line.length[line.count++] = unsigned(stop - at);
    if (stop >= end || *stop != '|') break;
    at = stop + 1;
  }
  return line;
}

// Works on a terminated copy of at most 23 characters. The result -1 means that no number was
// found, and callers must check that the field exists first.
long fieldNumber(const Line& l, int i) {
  char buf[24] = {};
  std::memcpy(buf, l.field[i], std::min<size_t>(l.length[i], sizeof buf - 1));
  const char* end = buf;
  const long v = cStrProc::TokenToLongS(buf, &end);
  return end == buf ? -1 : v;
}

}  // namespace

// Formats 1 and 2 name their code page in the header's third field; any
// other format, or a header without it, skips the file. The header is taken
// from the first line alone.
bool VxPoiContainer::addFile(const vxchar* path, const vxchar* regionName) {
  cBinaryFile file;
  // A file that does not open is skipped, whereas one that opens but cannot be read stops the
  // whole import.
  if (!file.openW(path)) return true;
  cMemStruct bytes(1, 4096);
  if (!file.readAll(&bytes, 1)) {
    trace(u"POI container: cannot read %ls", path);
    return false;
  }
  unsigned size = 0;
  const char* text = reinterpret_cast<const char*>(bytes.getAll(&size));
  const char* end = text + (size >= 2 ? size - 2 : 0);  // readAll added the terminator
  // A UTF-8 byte order mark is stepped over, or it would become part of the first field and hide
  // the format number.
  if (end - text >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
  const Line head = splitLine(text, end);
  const long format = head.count > 0 ? fieldNumber(head, 0) : -1;
  if ((format != 1 && format != 2) || head.count < 3) return true;
  const long codePage = fieldNumber(head, 2);
  if (codePage < 0) return true;
  const uint16_t code = format == 1 && head.count >= 6 && (fieldNumber(head, 5) & 0xFFFF) == 1001 ? kImportCode1001
                                                                                                  : kImportCode;
  // The region is added only after the header has been accepted, so a skipped file leaves no empty
  // region behind.
  const int region = AddRegion(regionName);
  if (region < 0) return false;
  const char* next = head.field[head.count - 1] + head.length[head.count - 1];
  while (next < end && *next != '\r' && *next != '\n') ++next;
  return addLines(next, size_t(end - next), unsigned(codePage), region, code);
}

bool VxPoiContainer::addLines(const char* text, size_t size, unsigned codePage, int region, uint16_t code) {
  const char* end = text + size;
  for (const char* at = text; at < end;) {
    while (at < end && (*at == '\r' || *at == '\n')) ++at;
    if (at >= end) break;
    const Line l = splitLine(at, end);
    at = l.field[l.count - 1] + l.length[l.count - 1];
    while (at < end && *at != '\r' && *at != '\n') ++at;  // past fields beyond the sixth
    // A usable line holds name, latitude and longitude, as in "Mill|52.5|13.4". Lines that start
    // with # or have fewer than three fields are passed over.
    if (*l.field[0] == '#' || l.count < 3) continue;
    const char* e1 = nullptr;
    const char* e2 = nullptr;
    char lat[48] = {}, lon[48] = {};
    std::memcpy(lat, l.field[1], std::min<size_t>(l.length[1], sizeof lat - 1));
    std::memcpy(lon, l.field[2], std::min<size_t>(l.length[2], sizeof lon - 1));
    const double latitude = cStrProc::TokenToDoubleS(lat, &e1), longitude = cStrProc::TokenToDoubleS(lon, &e2);
    // Text where a coordinate should be skips just this line. A POI that AddNextPoi refuses, for
    // instance for a name above 255 units, ends the import instead.
    if (e1 == lat || e2 == lon) continue;
    VX_ATTRIBUTE name;
    name.code = kNameCode;
    name.value.type = VX_ATTR_TEXT;
    // An empty field takes the fixed empty text without conversion, so null here can only mean
    // that the conversion failed.
    name.value.v.s = l.length[0] ? StrItemToWStr(l.field[0], l.length[0], codePage) : u"";
    if (!name.value.v.s || !AddNextPoi(latitude, longitude, region, code, 1, &name, 0, 0)) return false;
  }
  return true;
}
