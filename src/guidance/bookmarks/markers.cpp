/*
 * Keeps bookmarks in singly linked lists, and saves and loads them as text, with an older binary
 * form still readable. List functions take the address of the head pointer so that they can
 * replace the head, and insertions and removals go through LinkAfter and UnlinkAfter. A list owns
 * its bookmarks, and each marker owns a heap copy of its name. Loading adds every record at the
 * head of the list it is given, so records end up in the reverse of file order, ahead of what was
 * there.
 */
#include "guidance/bookmarks/markers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/memory/memory_boundary.h"
#include "foundation/text/text_convert.h"
#include "foundation/time/local_clock.h"
#include "guidance/bookmarks/stored_lines.h"

namespace {

const vxchar kNoName[] = u"...";
// The root is about 3.2e-5 radians, roughly 200 m along a meridian. Longitude is not scaled by
// latitude, so the east-west reach on the ground shrinks towards the poles.
constexpr double kSamePlace = 1e-9;  // squared radians
constexpr uint16_t kLegacyTag = 33;
constexpr int kLegacyNameMax = 259;

unsigned Length(const vxchar* s) {
  unsigned n = 0;
  while (s[n]) ++n;
  return n;
}

bool SameName(const vxchar* a, const vxchar* b) {
  while (*a && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at the end of a, so equal units here mean both names
  // ended together; "ab" against "abc" compares 0 with 'c' and fails.
  return *a == *b;
}

}  // namespace

// ---- markers ----

jMarker::jMarker(double lat, double lon) : m_coords{lat, lon} {}

jMarker::~jMarker() { chkFree(0, m_name, __FILE__, __LINE__); }

const vxchar* jMarker::getName() const { return m_name ? m_name : kNoName; }

// The caller owns the copy and releases it with chkFree. Null comes back both for a null name and
// when memory runs out.
vxchar* VxHeapNameCopy(const vxchar* name) {
  if (!name) return nullptr;
  const unsigned units = Length(name) + 1;
  vxchar* copy = static_cast<vxchar*>(chkMalloc(0, units * sizeof(vxchar), __FILE__, __LINE__));
  if (copy) std::memcpy(copy, name, units * sizeof(vxchar));
  return copy;
}

void jMarker::setName(const vxchar* name) {
  // The old name goes before the new one is copied, so name must not be this marker's own
  // getName() result. If the copy fails, the marker is left unnamed and shows "...".
  chkFree(0, m_name, __FILE__, __LINE__);
  m_name = VxHeapNameCopy(name);
}

void jMarker::setCoords(double lat, double lon) {
  m_coords[0] = lat;
  m_coords[1] = lon;
}

// ---- lists ----

void jBookmark::LinkAfter(jBookmark** list, jBookmark* prev, jBookmark* b) {
  if (prev) {
    // b must take over the rest of the list before prev is pointed at it, or the tail would be
    // lost.
    b->next = prev->next;
    prev->next = b;
  } else {
    b->next = *list;
    *list = b;
  }
}

jBookmark* jBookmark::UnlinkAfter(jBookmark** list, jBookmark* prev) {
  // A null prev means the head is removed. The caller owns the returned bookmark, and null means
  // there was nothing to remove.
  jBookmark* b = prev ? prev->nextBookmark() : *list;
  if (!b) return nullptr;
  if (prev) {
    prev->next = b->next;
  } else {
    *list = b->nextBookmark();
  }
  b->next = nullptr;
  return b;
}

// Null for an empty list, which makes AddBookmark2End link its bookmark as the head.
jBookmark* jBookmark::Last(jBookmark* list) {
  while (list && list->next) list = list->nextBookmark();
  return list;
}

jBookmark* jBookmark::AddBookmark(double lat, double lon, jBookmark** list) {
  jBookmark* b = VxNewOrNull<jBookmark>(lat, lon);
  if (b) LinkAfter(list, nullptr, b);
  return b;
}

jBookmark* jBookmark::AddBookmark2End(double lat, double lon, jBookmark** list) {
  jBookmark* b = VxNewOrNull<jBookmark>(lat, lon);
  if (b) LinkAfter(list, Last(*list), b);
  return b;
}

int jBookmark::AddFinishBookmark(double lat, double lon, jBookmark** list, const vxchar* name) {
  jBookmark* made = AddBookmark(lat, lon, list);
  if (!made) return 0;
  // Copied before anything is deleted, and the loop compares with this copy, so name may belong to
  // a bookmark that the loop removes.
  made->setName(name);
  unsigned kept = 1;
  // prev advances only past a bookmark that is kept; after a deletion its next is already the
  // following candidate. The new bookmark counts as the first kept one, duplicates are removed
  // without being counted, and everything beyond kFinishBookmarksKept is deleted from the old end.
  for (jBookmark* prev = made; prev->next;) {
    const jBookmark* b = prev->nextBookmark();
    const bool same = distPnt2Pnt2(lat, lon, b->getCoords()[0], b->getCoords()[1]) < kSamePlace &&
                      SameName(b->getName(), made->getName());
    if (same || kept >= kFinishBookmarksKept) {
      delete UnlinkAfter(list, prev);
    } else {
      ++kept;
      prev = prev->nextBookmark();
    }
  }
  return 1;
}

int jBookmark::AddFinishBookmark(double lat, double lon, jBookmark** list) {
  vxchar name[32];
  GenerateFinishBMName(lat, lon, name);
  return AddFinishBookmark(lat, lon, list, name);
}

// The coordinates do not affect the name. Finishes made within the same minute therefore get equal
// names, and AddFinishBookmark merges them if they are also close together.
int jBookmark::GenerateFinishBMName(double, double, vxchar* buffer) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  jGetCurrentTime(&year, &month, &day, &hour, &minute, nullptr);
  char text[64];
  std::snprintf(text, sizeof text, "(%04d-%02d-%02d %02d:%02d)", year, month, day, hour, minute);
  // With a four-digit year the text has 18 characters, so 19 units hold it with its terminator;
  // the buffer must have at least that many.
  str2wide(VX_CP_UTF8, text, -1, buffer, 19);
  return 1;
}

int jBookmark::DelBookmark(jBookmark* bookmark, jBookmark** list) {
  int position = 0;
  jBookmark* prev = nullptr;
  for (jBookmark* b = *list; b; prev = b, b = b->nextBookmark(), ++position) {
    if (b != bookmark) continue;
    // The loop is left right after the delete, so it never steps on from the freed bookmark. The
    // result is its former position, 2 for the third, or -1 with the list unchanged when it is not
    // found.
    delete UnlinkAfter(list, prev);
    return position;
  }
  return -1;
}

void jBookmark::DeleteList(jBookmark** list) {
  while (*list) delete UnlinkAfter(list, nullptr);
}

int jBookmark::GetNearestStreet(double, double, vxchar*, int) { return 0; }
int jBookmark::GetNearestAddr(double, double, vxchar*, int) { return 0; }
int jBookmark::GetNearestStreetAndAddr(double lat, double lon, vxchar* street, int streetSize, vxchar* address,
                                       int addressSize) {
  return GetNearestStreet(lat, lon, street, streetSize) && GetNearestAddr(lat, lon, address, addressSize) ? 1 : 0;
}

// ---- the bookmark file ----

int jBookmark::SaveBookmarks(const vxchar* path, jBookmark* list, unsigned) {
  if (!path) return 0;
  // The whole text is built in memory first, so a bookmark that cannot be written ends the save
  // before the file is touched.
  return VxFailOnNoMemory("save the bookmarks", [&] {
    vx_vector<char> text;
    VxAppendStored(text, "1|bookmark|%d\n", int(VX_CP_UTF8));
    for (jBookmark* b = list; b; b = b->nextBookmark()) {
      char numbers[2 * kVxStoredLineMax];
      // Memory holds radians and the file degrees; eight decimals keep about a millimetre of
      // latitude.
      const int n = std::snprintf(numbers, sizeof numbers, "%.8f|%.8f\n", b->getCoords()[0] * kVxRadToDeg,
                                  b->getCoords()[1] * kVxRadToDeg);
      // Numbers that leave no room for a name cannot be written so that they read back.
      if (n < 0 || unsigned(n) + 1 + 3 > kVxStoredLineMax) return 0;
      // Remembered to detect a name that added no characters.
      const size_t at = text.size();
      // The name gets what the numbers and its separator leave of the line: with n = 24 that is
      // kVxStoredLineMax - 25.
      VxAppendStoredName(text, b->getName(), VX_CP_UTF8, kVxStoredLineMax - unsigned(n) - 1, {false, true});
      // The reader drops a bookmark without a name: it keeps the shown one.
      if (text.size() == at) VxAppendStored(text, "...");
      text.push_back('|');
      text.insert(text.end(), numbers, numbers + n);
    }
    return VxSaveStoredText(path, text) ? 1 : 0;
  });
}

namespace {

// A bookmark at the head with its name; false without memory for either
// (what could be made stays linked).
bool AddNamed(double lat, double lon, const vxchar* name, jBookmark** list) {
  jBookmark* b = jBookmark::AddBookmark(lat, lon, list);
  if (!b) return false;
  b->setName(name);
  // setName reports nothing, so a failed copy is noticed through hasName.
  return b->hasName();
}

// The older binary form: u16 33, u16 count, then per record f64 latitude,
// f64 longitude (radians), i16 name length and the name's units. A short
// read or a name length outside 0..259 ends the reading; what was read
// stays. False only when memory ran out.
bool LoadLegacyBookmarks(FILE* f, jBookmark** list) {
  // LoadBookmarks has already consumed the tag, so reading starts at the count.
  uint8_t head[2];
  if (std::fread(head, 1, 2, f) != 2) return true;
  const unsigned count = head[0] | head[1] << 8;
  for (unsigned i = 0; i < count; ++i) {
    uint8_t rec[18];
    if (std::fread(rec, 1, sizeof rec, f) != sizeof rec) return true;
    double lat, lon;
    // The bytes are put together lowest first and then copied into the doubles, so the result does
    // not depend on the machine's byte order.
    uint64_t bits[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
      for (int b = 0; b < 8; ++b) bits[k] |= uint64_t(rec[8 * k + b]) << (8 * b);
    std::memcpy(&lat, &bits[0], 8);
    std::memcpy(&lon, &bits[1], 8);
    // The cast restores the sign: bytes FF FF give -1, which is refused, instead of 65535. The
    // check below also keeps the read within units.
    const int length = int16_t(rec[16] | rec[17] << 8);
    if (length < 0 || length > kLegacyNameMax) return true;
    uint8_t units[2 * kLegacyNameMax];
    if (std::fread(units, 2, size_t(length), f) != size_t(length)) return true;
    vxchar name[kLegacyNameMax + 1];
    for (int k = 0; k < length; ++k) name[k] = vxchar(units[2 * k] | units[2 * k + 1] << 8);
    name[length] = 0;
    if (!AddNamed(lat, lon, name, list)) return false;
  }
  return true;
}

// "1|kind|codepage": the first field the number 1, the kind not checked.
bool BookmarkHeader(const char* line, unsigned& codepage) {
  char* end = nullptr;
  const long version = std::strtol(line, &end, 10);
  // end == line means no digits were read; the separator must follow the number directly.
  if (end == line || version != 1 || *end != '|') return false;
  const char* third = std::strchr(end + 1, '|');
  if (!third) return false;
  codepage = unsigned(std::atoi(third + 1));
  return true;
}

// "name|latitude|longitude", the name up to the second-last "|" (which
// lies at least two characters before the last); "#" lines are comments.
// False only when memory ran out.
bool BookmarkLine(const char* line, unsigned codepage, jBookmark** list) {
  if (line[0] == '#') return true;
  const char* last = std::strrchr(line, '|');
  if (!last || last - line < 2) return true;
  // Searching from the right lets a name contain "|": "a|b|10.5|20.5" gives the name "a|b",
  // latitude 10.5 and longitude 20.5.
  const char* second = last - 2;
  while (second >= line && *second != '|') --second;
  // Either no second separator was found or the name is empty; the line is skipped and loading
  // goes on.
  if (second <= line) return true;
  vxchar name[kVxStoredNameMax + 1];
  VxStoredNameFrom(line, int(second - line), codepage, name);
  // strtod stops at the next "|" by itself, so the line need not be cut up.
  const double lat = std::strtod(second + 1, nullptr) * kVxDegToRad;
  const double lon = std::strtod(last + 1, nullptr) * kVxDegToRad;
  return AddNamed(lat, lon, name, list);
}

}  // namespace

int jBookmark::LoadBookmarks(const vxchar* path, jBookmark** list) {
  FILE* f = VxOpenStoredFile(path, u"rb");
  // A file that does not open counts as success and leaves the list as it was.
  if (!f) return 1;
  uint8_t tag[2];
  // The tag is the bytes 33 and 0, while a text file starting with "1|" gives 49 + 124 * 256 =
  // 31793, so the two forms cannot be confused.
  if (std::fread(tag, 1, 2, f) == 2 && (tag[0] | tag[1] << 8) == kLegacyTag) {
    const bool whole = LoadLegacyBookmarks(f, list);
    std::fclose(f);
    return whole ? 1 : 0;
  }
  std::fclose(f);
  // Opened again from the start, because the tag test used up two bytes of the header line.
  f = VxOpenStoredFile(path, u"r");
  if (!f) return 0;
  VxStoredLine line;
  unsigned codepage = 0;
  if (!VxReadStoredLine(f, line) || !BookmarkHeader(line, codepage)) {
    std::fclose(f);
    return 0;
  }
  // Only lack of memory clears this; the bookmarks added before that stay in the list.
  bool whole = true;
  while (whole && VxReadStoredLine(f, line)) whole = BookmarkLine(line, codepage, list);
  std::fclose(f);
  return whole ? 1 : 0;
}

// ---- free functions ----

double distPnt2Pnt2(double a1, double b1, double a2, double b2) { return (a1 - a2) * (a1 - a2) + (b1 - b2) * (b1 - b2); }

bool is_double_valid(double) { return true; }
