/*
 * Carries changes of a road graph to and from a stream of little-endian words. Loading reads the
 * header, then all sections into a Sections value, and only then writes them to the edge cache
 * and, through the index's turn cursor, to the turns. Saving compares two caches and two indexes,
 * collects the same sections and writes them in the order the reader takes them. Both sides share
 * the bit layout of the constants, so a change to one needs the same change to the other. The path
 * functions name and open the file that holds the stream.
 */
#include "routing/index/route_update.h"

#include <utility>

#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_runtime.h"
#include "foundation/time/local_clock.h"
#include "platform/folders.h"

namespace {

constexpr uint32_t kMagic = 0x44505543;  // "CUPD" read as a little-endian word
constexpr uint32_t kFirstMagicVersion = 4;
// Exclusive: a count of 0xFFFFF passes, 0x100000 is refused.
constexpr uint32_t kSectionLimit = 0x100000;  // speeds and turn words
constexpr uint32_t kEdge24 = 0xFFFFFF;
// A speed word has the speed in bits 0-7, the edge in bits 8-27 and the direction in bits 30 and
// 31, so it names edges up to 0xFFFFF only. The other edge entries leave 24 bits for the edge.
constexpr uint32_t kEdge20 = 0xFFFFF;
constexpr uint32_t kBackwardOnly = 1u << 30, kForwardOnly = 1u << 31;
constexpr uint32_t kTurnBackward = 1u << 24;
constexpr uint8_t kClosedFlag = 0x20;
constexpr unsigned kSavedVersion = 3;

// The sections of one file, as read.
struct Sections {
  vx_vector<uint32_t> speeds, turns, directions, markers, wayTypes, closures;
  uint32_t allowedWords = 0;  // the first k turn words are the allowed pairs
};

bool Read32(VxIo::CBinStream& s, uint32_t& v) {
  uint64_t raw = 0;
  if (!VxIo::ReadLE(s, raw, 4)) return false;
  v = uint32_t(raw);
  return s.IsValid();
}

// The words of a counted section; the count is checked before room is taken.
bool ReadWords(VxIo::CBinStream& s, uint32_t count, vx_vector<uint32_t>& out) {
  uint64_t left = 0;
  // The product is taken in 64 bits: a count of 0x40000000 would wrap to 0 in 32 bits and pass the
  // test.
  if (!s.GetBytesLeft(left) || uint64_t(count) * 4 > left) return false;
  out.resize(count);
  for (uint32_t& w : out)
    if (!Read32(s, w)) return false;
  return true;
}

bool ReadSection(VxIo::CBinStream& s, vx_vector<uint32_t>& out, uint32_t limit) {
  uint32_t count = 0;
  return Read32(s, count) && count < limit && ReadWords(s, count, out);
}

// An optional section that is simply not there at the end counts as empty.
bool ReadOptional(VxIo::CBinStream& s, vx_vector<uint32_t>& out) {
  uint64_t left = 0;
  // Only a clean end counts as absent. With one to three bytes left, ReadSection fails on the
  // count and the whole update is refused.
  if (s.GetBytesLeft(left) && left == 0) return true;
  return ReadSection(s, out, 0xFFFFFFFF);
}

bool ReadSections(VxIo::CBinStream& s, uint32_t version, Sections& out) {
  if (!ReadSection(s, out.speeds, kSectionLimit)) return false;
  uint32_t words = 0;
  if (!Read32(s, words) || words >= kSectionLimit) return false;
  // The split between allowed and forbidden turns is in the file only from version 2 on, and only
  // when there are turn words. WriteSection is not used for turns because this word stands between
  // the count and the entries.
  if (version >= 2 && words > 0 && (!Read32(s, out.allowedWords) || out.allowedWords > words)) return false;
  if (!ReadWords(s, words, out.turns)) return false;
  // The creation date is read to move past it and is then dropped.
  uint32_t created = 0;
  if (!ReadSection(s, out.directions, 0xFFFFFFFF) || !Read32(s, created)) return false;
  return ReadOptional(s, out.markers) && ReadOptional(s, out.wayTypes) && ReadOptional(s, out.closures);
}

// Edge 0 is no usable edge: it has no sign, so its two directions could not be told apart.
bool EdgeInCache(const jRgNdxCache& cache, uint32_t edge) { return edge != 0 && edge < cache.getAmEdge(); }

void ApplySpeeds(jRgNdxCache& cache, const vx_vector<uint32_t>& entries) {
  // Running backwards lets the first entry in the file win when an edge is named twice: with 50
  // before 30 for the same edge and direction, 30 is set first and 50 stays.
  for (size_t i = entries.size(); i-- > 0;) {
    const uint32_t w = entries[i];
    const int edge = int((w >> 8) & kEdge20);
    if (!EdgeInCache(cache, uint32_t(edge))) continue;
    const unsigned speed = w & 0xFF;
    // Bit 30 is tested first, so it wins if both bits are set; with neither, both directions get
    // the speed. For example 0x80000732 sets edge 7 forward to 0x32, that is 50.
    if (w & kBackwardOnly) {
      cache.setEdgeSpeed(-edge, speed);
    } else if (w & kForwardOnly) {
      cache.setEdgeSpeed(edge, speed);
    } else {
      cache.setEdgeSpeed(edge, speed);
      cache.setEdgeSpeed(-edge, speed);
    }
  }
}

void ApplyTurns(jRgNdxBase& index, uint32_t version, const Sections& in) {
  // Words go in pairs, from and to; an odd word at the end is left out.
  for (size_t i = 0; i + 1 < in.turns.size(); i += 2) {
    const uint32_t from = in.turns[i];
    // Bit 24 gives the sign of the from edge: 0x01000005 is edge -5.
    const int a = (from & kTurnBackward) ? -int(from & kEdge24) : int(from & kEdge24);
    const int b = int(in.turns[i + 1] & kEdge24);
    if (!VxRouteUpdateFindTurn(index, a, b)) continue;
    // Version 1 has no split, so an entry flips the flag and the result depends on the state the
    // turn had. Later versions set it outright: with 6 words and allowedWords 4, the pairs at 0
    // and 2 become allowed and the pair at 4 forbidden.
    if (version == 1)
      index.turnloop_cur_set_noturn(!index.turnloop_cur_noturn());
    else
      index.turnloop_cur_set_noturn(i >= in.allowedWords);
  }
}

// Entries of an edge (24 bits) and a value (8 bits).
template <class Apply>
void ApplyEdgeValues(const jRgNdxCache& cache, const vx_vector<uint32_t>& entries, Apply apply) {
  for (size_t i = entries.size(); i-- > 0;) {
    const uint32_t edge = entries[i] >> 8;
    if (EdgeInCache(cache, edge)) apply(edge, entries[i] & 0xFF);
  }
}

// Directions must follow speeds, because setting a speed of 0 clears that direction's way bit and
// the direction entry puts it back.
void Apply(jRgNdxCache& cache, jRgNdxBase& index, uint32_t version, const Sections& in) {
  ApplySpeeds(cache, in.speeds);
  ApplyTurns(index, version, in);
  ApplyEdgeValues(cache, in.directions, [&](uint32_t e, unsigned v) { cache.setAbsEdgeDir(e, v & 3); });
  ApplyEdgeValues(cache, in.markers, [&](uint32_t e, unsigned v) { cache.setMarker(e, v); });
  ApplyEdgeValues(cache, in.wayTypes, [&](uint32_t e, unsigned v) { cache.setWayType(e, v); });
  ApplyEdgeValues(cache, in.closures, [&](uint32_t e, unsigned v) {
    // The record is changed in a copy and stored whole, so its other flag bits keep their values.
    jRgNdxCacheEdgeCalc calc = cache.EdgeCalc(e);
    calc.flags = v ? uint8_t(calc.flags | kClosedFlag) : uint8_t(calc.flags & ~kClosedFlag);
    cache.SetEdgeCalc(e, calc);
  });
}

bool IsSlash(vxchar c) { return c == u'/' || c == u'\\'; }

// Appends text to out (len characters so far); false past the limit.
bool Append(vxchar* out, size_t& len, const vxchar* text, size_t n) {
  // The limit leaves out the closing zero, so out needs kRouteUpdatePathChars + 1 units. A refused
  // piece writes nothing, but earlier pieces stay in out.
  if (len + n > kRouteUpdatePathChars) return false;
  for (size_t i = 0; i < n; ++i) out[len++] = text[i];
  out[len] = 0;
  return true;
}

bool BuildPath(const vxchar* folder, const vxchar* mapPath, const vxchar* kind, vxchar* out) {
  const vxchar* name = mapPath;
  for (const vxchar* p = mapPath; *p; ++p)
    if (IsSlash(*p)) name = p + 1;
  const size_t folderLen = vxwcslen(folder), nameLen = vxwcslen(name);
  if (folderLen == 0 || nameLen == 0) return false;
  // The stem counts the last dot in: for "town.vxmap" it stops at 5, "town.". Without a dot it
  // reaches 0, and the whole name is taken with a dot added. Dots in folder names play no part,
  // since name starts after the last separator.
  size_t stem = nameLen;
  while (stem > 0 && name[stem - 1] != u'.') --stem;
  size_t len = 0;
  const bool slash = IsSlash(folder[folderLen - 1]);
  return Append(out, len, folder, folderLen) && (slash || Append(out, len, u"/", 1)) &&
         Append(out, len, name, stem ? stem : nameLen) && (stem || Append(out, len, u".", 1)) &&
         Append(out, len, kind, vxwcslen(kind)) && Append(out, len, u".upd", 4);
}

// The map's folder, with its last separator.
bool MapFolder(const vxchar* mapPath, vxchar* out) {
  // One past the last separator, so 0 means that the path names no folder, which is refused.
  size_t end = 0;
  for (size_t i = 0; mapPath[i]; ++i)
    if (IsSlash(mapPath[i])) end = i + 1;
  if (end == 0 || end > kRouteUpdatePathChars) return false;
  for (size_t i = 0; i < end; ++i) out[i] = mapPath[i];
  out[end] = 0;
  return true;
}

void Write32(VxIo::CBinStream& s, uint32_t v) { VxIo::WriteLE(s, v, 4); }

void WriteSection(VxIo::CBinStream& s, const vx_vector<uint32_t>& entries) {
  Write32(s, uint32_t(entries.size()));
  for (uint32_t w : entries) Write32(s, w);
}

void SpeedDifferences(const jRgNdxCache& now, const jRgNdxCache& base, vx_vector<uint32_t>& out) {
  // The test comes before the decrement: with 3 edges the body sees 2, then 1, and never edge 0.
  for (uint32_t e = now.getAmEdge(); e-- > 1;) {
    if (e > kEdge20) continue;  // past what a speed entry can name
    const int se = int(e);
    if (now.getEdgeSpeed(se) != base.getEdgeSpeed(se)) out.push_back(now.getEdgeSpeed(se) | e << 8 | kForwardOnly);
    if (now.getEdgeSpeed(-se) != base.getEdgeSpeed(-se))
      out.push_back(now.getEdgeSpeed(-se) | e << 8 | kBackwardOnly);
  }
}

// The turns of each lane of both indexes, side by side.
void TurnDifferences(jRgNdxBase& now, jRgNdxBase& base, vx_vector<uint32_t>& allowed,
                     vx_vector<uint32_t>& forbidden) {
  const unsigned n = now.getAmEdge();
  for (unsigned lane = 1; lane < 2 * n; ++lane) {
    // With lanes numbered edge + n, lane n is edge 0, which has no turns to compare; lane 0 would
    // be edge -n and is passed over by the start at 1.
    if (lane == n) continue;
    bool more = now.turnloop_start(lane, false), moreBase = base.turnloop_start(lane, false);
    // Turns are matched by position alone and their targets are not compared, so a different turn
    // order would pair unrelated turns. Both indexes lose their cursor position here.
    for (; more && moreBase; more = now.turnloop_next(), moreBase = base.turnloop_next()) {
      const bool noTurn = now.turnloop_cur_noturn();
      if (noTurn == base.turnloop_cur_noturn()) continue;
      const int from = now.lane2edge(lane);
      const uint32_t first = uint32_t(from < 0 ? -from : from) | (from < 0 ? kTurnBackward : 0);
      vx_vector<uint32_t>& to = noTurn ? forbidden : allowed;
      to.push_back(first);
      // The target goes out without its direction; VxRouteUpdateFindTurn accepts either lane of
      // it.
      to.push_back(now.lane2absedge(now.turnloop_cur_lane()));
    }
  }
}

// Value(e) gives the edge's value in the new and the base state.
template <class Value>
void EdgeDifferences(uint32_t n, Value value, vx_vector<uint32_t>& out) {
  for (uint32_t e = n; e-- > 1;) {
    const std::pair<unsigned, unsigned> v = value(e);
    if (v.first != v.second && e <= kEdge24) out.push_back((v.first & 0xFF) | e << 8);
  }
}

// A speed entry of 0 also clears its direction's way bit, so a way kept
// open without speed is written again after it.
void WayDifferences(const jRgNdxCache& now, const jRgNdxCache& base, vx_vector<uint32_t>& out) {
  for (uint32_t e = now.getAmEdge(); e-- > 1;) {
    if (e > kEdge24) continue;
    const unsigned code = now.getAbsEdgeDir(e);
    const int se = int(e);
    // Bit 1 is the forward way and bit 2 the backward one. If code 3 stays the same while the
    // forward speed falls from 50 to 0, loading the speed entry would leave 2, so 3 is written as
    // well. Edges past kEdge20 get no speed entry and need no such repair.
    const bool zeroed = e <= kEdge20 && (((code & 1) && now.getEdgeSpeed(se) == 0 && base.getEdgeSpeed(se) != 0) ||
                                         ((code & 2) && now.getEdgeSpeed(-se) == 0 && base.getEdgeSpeed(-se) != 0));
    if (code != base.getAbsEdgeDir(e) || zeroed) out.push_back(code | e << 8);
  }
}

unsigned Closed(const jRgNdxCache& cache, uint32_t e) { return (cache.EdgeCalc(e).flags & kClosedFlag) ? 1 : 0; }

uint32_t Today() {
  int year = 0, month = 0, day = 0;
  jGetCurrentTime(&year, &month, &day, nullptr, nullptr, nullptr);
  // Decimal digits as year, month, day, two each for the last two, so later days give larger
  // numbers.
  return uint32_t(year * 10000 + month * 100 + day);
}

}  // namespace

bool VxLoadRouteUpdateHeader(VxIo::CBinStream& s, VxRouteUpdateInfo& info) {
  if (!s.IsValid()) return false;
  // Filled locally and copied at the end, so info keeps its old contents when the header fails.
  VxRouteUpdateInfo h;
  uint32_t first = 0;
  if (!Read32(s, first)) return false;
  if (first >= kFirstMagicVersion) {
    if (first != kMagic || !Read32(s, h.version)) return false;
  } else {
    h.version = first;
  }
  if (h.version == 0) return false;
  uint64_t raw = 0;
  if (h.version >= kFirstMagicVersion) {
    if (!Read32(s, h.stamp) || !(s >> h.date).IsValid()) return false;
    // The zone offset is in minutes, 1440 to a day: an offset of 60 takes off 1/24. A date of 0
    // means none and must not be shifted.
    if (h.date > 0) h.date -= GetTimeZone() / 1440.0;
  }
  // Versions 1 and 2 carry no map version; it stays 0, which VxLoadRouteUpdate accepts for every
  // map.
  if (h.version >= 3) {
    if (!VxIo::ReadLE(s, raw, 2)) return false;
    h.mapVersion = uint16_t(raw);
  }
  if (!s.IsValid()) return false;
  info = h;
  return true;
}

bool VxLoadRouteUpdate(VxIo::CBinStream& s, const jRgNdxIdentityData& identity, bool readHeader,
                       jRgNdxCache& cache, jRgNdxBase& index, VxRouteUpdateInfo& info) {
  if (readHeader && !VxLoadRouteUpdateHeader(s, info)) return false;
  // Without readHeader, info must already hold a header: a default one has version 0 and is
  // refused.
  if (info.version == 0 || (info.mapVersion != 0 && info.mapVersion != identity.version)) return false;
  return VxFailOnNoMemory("read a route-index update", [&] {
    Sections sections;
    if (!ReadSections(s, info.version, sections)) return 0;
    // Keep this after the last read: applying sections one by one would leave the graph half
    // changed when a later count turns out bad. By now info may already hold the new header, even
    // if the sections failed.
    Apply(cache, index, info.version, sections);
    return 1;
  }) != 0;
}

bool VxRouteUpdateFindTurn(jRgNdxBase& index, int a, int b) {
  const unsigned n = index.getAmEdge();
  // Negating as unsigned keeps the lowest int value defined, which -a would not.
  const unsigned absA = a < 0 ? 0u - unsigned(a) : unsigned(a), absB = b < 0 ? 0u - unsigned(b) : unsigned(b);
  if (a == b || absA == 0 || absB == 0 || absA >= n || absB >= n) return false;
  const unsigned along = index.edge2lane(b), against = index.edge2lane(-b);
  for (int from : {a, -a}) {
    for (bool more = index.turnloop_start(index.edge2lane(from), false); more; more = index.turnloop_next()) {
      const unsigned target = index.turnloop_cur_lane();
      // Returning at once leaves the cursor on the match, and ApplyTurns reads and sets the flag
      // through it. Nothing may move the cursor in between.
      if (target == along || target == against) return true;
    }
  }
  return false;
}

bool VxRouteUpdateFilePath(bool besideMap, const vxchar* mapPath, const vxchar* kind, vxchar* out) {
  out[0] = 0;
  if (!mapPath || !kind) return false;
  vxchar folder[VX_PATH_UNITS + kRouteUpdatePathChars + 1] = {0};
  if (besideMap ? !MapFolder(mapPath, folder) : !GetJamsDir(folder)[0]) return false;
  if (BuildPath(folder, mapPath, kind, out)) return true;
  // BuildPath may have written the first pieces before the limit stopped it.
  out[0] = 0;
  return false;
}

bool VxRouteUpdateOpenFileBinStream(bool besideMap, const vxchar* mapPath, const vxchar* kind,
                                    VxIo::CBinStreamFile& s, VxIo::EReadWrite mode) {
  // Done before the path is built, so the old file is let go even when the new one cannot be
  // opened.
  s.Reset(nullptr, false);
  vxchar path[kRouteUpdatePathChars + 1];
  if (!VxRouteUpdateFilePath(besideMap, mapPath, kind, path)) return false;
  // Opening with "wb" empties an existing file at once, before anything is saved.
  FILE* f = vxwfopen(path, mode == VxIo::kWrite ? u"wb" : u"rb");
  if (!f) return false;
  s.Reset(f, true);
  return true;
}

bool VxSaveRouteUpdateHeader(VxIo::CBinStream& s, const jRgNdxIdentityData& identity, jRgNdxBase& newIndex,
                             jRgNdxBase& baseIndex, const jRgNdxCache& newCache, const jRgNdxCache& baseCache) {
  return VxFailOnNoMemory("save a route-index update", [&] {
    // All differences are gathered before the first word is written, so running out of memory
    // while gathering leaves the stream untouched.
    Sections d;
    SpeedDifferences(newCache, baseCache, d.speeds);
    vx_vector<uint32_t> forbidden;
    TurnDifferences(newIndex, baseIndex, d.turns, forbidden);
    // Taken between the allowed and the forbidden turns, so it marks the border: two allowed turns
    // and one forbidden give 4 of 6 words.
    d.allowedWords = uint32_t(d.turns.size());
    d.turns.insert(d.turns.end(), forbidden.begin(), forbidden.end());
    const uint32_t n = newCache.getAmEdge();
    using Pair = std::pair<unsigned, unsigned>;
    WayDifferences(newCache, baseCache, d.directions);
    EdgeDifferences(n, [&](uint32_t e) { return Pair(newCache.getMarker(int(e)), baseCache.getMarker(int(e))); },
                    d.markers);
    EdgeDifferences(n, [&](uint32_t e) { return Pair(newCache.getWayType(e), baseCache.getWayType(e)); },
                    d.wayTypes);
    EdgeDifferences(n, [&](uint32_t e) { return Pair(Closed(newCache, e), Closed(baseCache, e)); }, d.closures);
    // Being below kFirstMagicVersion, the version goes first without the magic, and there is no
    // stamp or header date.
    Write32(s, kSavedVersion);
    VxIo::WriteLE(s, identity.version, 2);
    WriteSection(s, d.speeds);
    Write32(s, uint32_t(d.turns.size()));
    // Must match the test in ReadSections: written for an empty list, this word would be read as
    // the count of directions.
    if (!d.turns.empty()) Write32(s, d.allowedWords);
    for (uint32_t w : d.turns) Write32(s, w);
    WriteSection(s, d.directions);
    Write32(s, Today());
    WriteSection(s, d.markers);
    WriteSection(s, d.wayTypes);
    WriteSection(s, d.closures);
    return s.IsValid() ? 1 : 0;
  }) != 0;
}
