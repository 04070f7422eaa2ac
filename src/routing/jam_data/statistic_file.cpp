/*
 * Reads, writes and queries a jam calendar in which a year is cut into parts, a part into kinds of
 * day and a day into time slots. Loading walks the stream once and keeps the offset of each slot
 * rather than its data. A query turns a UTC second into a part, kind and slot through time2curpos;
 * get_data then reopens the remembered file, reads that slot and checks its CRC. save writes the
 * same layout with contents supplied by a saver, and load_jaminfoholder_common passes a block of
 * 9-byte records to a loader.
 */
#include "routing/jam_data/statistic_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/checksums/standard_crc32.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_runtime.h"

namespace vx_jams_statistic {

namespace {

// Applied when the calendar is walked and again when a slot is fetched, because the size is read
// afresh from the stream then.
constexpr uint32_t kMaxSlotSize = 0xFFFFFF;
constexpr uint32_t kMaxBlockRecords = 10000000;

bool readU(VxIo::CBinStream& s, uint64_t& v, unsigned width) { return VxIo::ReadLE(s, v, width); }

bool readF64(VxIo::CBinStream& s, double& v) {
  uint64_t bits;
  if (!readU(s, bits, 8)) return false;
  std::memcpy(&v, &bits, sizeof v);
  return true;
}

void writeF64(VxIo::CBinStream& s, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  VxIo::WriteLE(s, bits, 8);
}

// Moves to pos; the end itself is reached by reading the last byte, since
// buffer streams refuse to be placed there.
bool seekTo(VxIo::CBinStream& s, uint64_t pos) {
  // With a stream of 128 bytes, pos 128 is reached by reading byte 127, while pos 129 fails, so a
  // slot that claims more than the stream holds is refused.
  unsigned size = 0;
  if (pos <= 0xFFFFFFFFu && s.SetCurPos(unsigned(pos))) return true;
  uint8_t last;
  return pos > 0 && s.GetSize(size) && pos == size && s.SetCurPos(unsigned(pos - 1)) && s.Read(&last, 1) == 1;
}

bool versionIs(const char* v, char second) { return v[0] == '0' && (v[1] == second); }

}  // namespace

// Returns 0 or a code for the stage that failed: 2 tag, 3 format, 4 header, 5 unwanted identity, 6
// to 9 calendar. A wanted value of 0 matches anything.
int c_statistic_file::load_file_bs(VxIo::CBinStream& s, bool headerOnly, const char* tag, unsigned long uniqueId,
                                   unsigned short wantedVersion, unsigned long wantedExtra, double* dateTime) {
  char start[5];
  if (s.Read(start, 5) != 1 || !tag || std::strncmp(start, tag, 3) != 0) return 2;
  const bool v2 = versionIs(start + 3, '2');
  if (!v2 && !versionIs(start + 3, '1')) return 3;
  double fileTime = 0.0;
  if (v2 && !readF64(s, fileTime)) return 3;
  // A caller that passes a different date-time gets the file's own one back with code 0, before
  // the header or calendar is read; an equal one lets loading go on. Format 01 stores no time and
  // counts as 0.0.
  if (dateTime && *dateTime != fileTime) {
    *dateTime = fileTime;
    return 0;
  }
  uint64_t id = 0, ver = 0, zone = 0, ext = 0;
  const bool header = readU(s, id, 4) && readU(s, ver, 2) && readU(s, zone, 4) && readU(s, ext, 4);
  // The cast through 32 bits restores the sign: a stored 0xFFFFFFC4 becomes -60 minutes.
  time_zone = int32_t(uint32_t(zone));
  if (!header || !s.IsValid()) return 4;
  if ((uniqueId && uniqueId != id) || (wantedVersion && wantedVersion != ver)) return 5;
  // The file may be one behind: wanted 8 accepts 8 and 7.
  if (wantedExtra && wantedExtra != ext && wantedExtra != ext + 1) return 5;
  unique_id = uint32_t(id);
  version = uint16_t(ver);
  extra = uint32_t(ext);
  if (headerOnly) return 0;
  try {
    return readCalendar(s);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 9;
  }
}

// Parts, their kinds of day and slots; each slot's data is skipped, its
// size field's offset remembered.
int c_statistic_file::readCalendar(VxIo::CBinStream& s) {
  uint64_t parts = 0;
  if (!readU(s, parts, 1) || parts < 1 || parts > 183) return 6;
  // Rounds 366 / parts up, so that the last day of a leap year still falls in a part: 12 parts
  // give 377 / 12 = 31 days, and day 365 lands in part 11.
  year.days_per_part = uint32_t((parts + 365) / parts);
  year.parts.assign(size_t(parts), c_part_of_year());
  for (c_part_of_year& part : year.parts) {
    uint64_t kinds = 0;
    if (!readU(s, kinds, 1) || kinds > 7 || s.Read(part.day_map, 7) != 1) return 7;
    part.kinds = uint8_t(kinds);
    // Each weekday must name an existing kind; this also refuses a part with zero kinds.
    for (uint8_t k : part.day_map)
      if (k >= kinds) return 7;
    part.days.assign(size_t(kinds), c_day_of_week());
    for (c_day_of_week& day : part.days) {
      uint64_t slots = 0;
      if (!readU(s, slots, 2) || slots < 1 || slots > 1440) return 7;
      day.slot_length = uint32_t(86400 / slots);
      day.slots.assign(size_t(slots), c_data_pos());
      for (c_data_pos& slot : day.slots) {
        if (!s.IsValid()) return 7;
        unsigned at = 0;
        if (!s.GetCurPos(at)) at = 0;
        slot.pos = at;
        uint64_t size = 0, crc = 0;
        if (!readU(s, size, 4) || !readU(s, crc, 4)) return 7;
        // A slot is a 4-byte size, a 4-byte CRC and the data: one at 100 with 20 bytes ends at
        // 128, where the next field starts.
        if (size > kMaxSlotSize || !seekTo(s, uint64_t(at) + 8 + size)) return 8;
      }
    }
  }
  return s.IsValid() ? 0 : 9;
}

int c_statistic_file::load_file(const vxchar* name, const c_sf_loadfile_arg& arg) {
  if (!name || vxwcslen(name) > 255) return 1;
  FILE* f = vxwfopen(name, u"rb");
  if (!f) return 2;
  VxIo::CBinStreamFile stream(f, true);
  const int code = load_file_bs(stream, false, arg.tag, arg.unique_id, arg.version, arg.extra, arg.date_time);
  // Keeps the stream codes apart from 1 and 2 above: code 5 becomes 53.
  if (code) return 10 * code + 3;
  // A non-empty name is what lets get_data open the file and save call the saver.
  vxwcscpy(file_name, name);
  return 0;
}

int c_statistic_file::create_file(const c_sf_loadfile_arg& arg, int timeZone) {
  unique_id = arg.unique_id;
  version = arg.version;
  // One below the requested value, which load_file_bs accepts for the same request.
  extra = arg.extra - 1;
  time_zone = timeZone;
  file_name[0] = 0;
  year.days_per_part = 366;
  year.parts.assign(1, c_part_of_year());
  c_part_of_year& part = year.parts[0];
  part.kinds = 2;
  // Indexed from Sunday, as tm_wday is: Saturday and Sunday use kind 1, the other days kind 0.
  const uint8_t map[7] = {1, 0, 0, 0, 0, 0, 1};
  std::memcpy(part.day_map, map, 7);
  part.days.assign(2, c_day_of_week());
  uint32_t number = 1;
  for (c_day_of_week& day : part.days) {
    day.slot_length = 3600;
    day.slots.assign(24, c_data_pos());
    // These are running numbers, not stream offsets: 1 to 24 for kind 0 and 25 to 48 for kind 1.
    for (c_data_pos& slot : day.slots) slot.pos = number++;
  }
  return 0;
}

// The nesting and field widths must match readCalendar. The calendar is checked while it is
// written, so a failure can leave a partial stream behind.
int c_statistic_file::save(VxIo::CBinStream& s, const char* tag, double dateTime, c_data_saver& saver) {
  if (!tag || s.Write(tag, 3) != 1 || s.Write("02", 2) != 1) return 1;
  writeF64(s, dateTime);
  VxIo::WriteLE(s, unique_id, 4);
  VxIo::WriteLE(s, version, 2);
  VxIo::WriteLE(s, uint32_t(time_zone), 4);
  VxIo::WriteLE(s, extra, 4);
  if (!s.IsValid()) return 1;
  const size_t parts = year.parts.size();
  if (parts < 1 || parts > 183) return 2;
  VxIo::WriteLE(s, parts, 1);
  for (unsigned p = 0; p < parts; ++p) {
    const c_part_of_year& part = year.parts[p];
    if (part.kinds < 1 || part.kinds > 7 || part.days.size() != part.kinds) return 3;
    VxIo::WriteLE(s, part.kinds, 1);
    s.Write(part.day_map, 7);
    for (unsigned k = 0; k < part.kinds; ++k) {
      const c_day_of_week& day = part.days[k];
      if (day.slots.empty() || day.slots.size() > 1440) return 4;
      VxIo::WriteLE(s, day.slots.size(), 2);
      for (unsigned slot = 0; slot < day.slots.size(); ++slot) {
        VxIo::CBinStreamMemBuf data(nullptr, 0);
        // Without a file name the slot is written empty, with size and CRC both 0.
        if (file_name[0]) saver.SaveSlot(p, k, slot, data);
        unsigned size = 0;
        data.GetSize(size);
        const unsigned char* bytes = data.GetBuffer();
        VxIo::WriteLE(s, size, 4);
        VxIo::WriteLE(s, size ? PTQ2_Crc32(bytes, size) : 0, 4);
        if (size) s.Write(bytes, size);
        if (!s.IsValid()) return 5;
      }
    }
  }
  return s.IsValid() ? 0 : 5;
}

// The zone is in minutes and is added before the split into fields, hence gmtime_r and not a
// local-time call: zone 120 adds 7200 seconds.
c_cur_pos c_statistic_file::time2curpos(unsigned long utcSeconds) const {
  // A moment past what the calendar can hold has no position.
  int64_t local = 0;
  if (utcSeconds > uint64_t(INT64_MAX) || __builtin_add_overflow(int64_t(utcSeconds), 60 * int64_t(time_zone), &local))
    return c_cur_pos();
  const time_t when = time_t(local);
  tm fields;
  if (!gmtime_r(&when, &fields)) return c_cur_pos();
  return year.calc_curpos(fields);
}

c_cur_pos c_year_data::calc_curpos(const tm& t) const {
  c_cur_pos none;
  if (t.tm_yday < 0 || t.tm_wday < 0 || t.tm_wday > 6) return none;
  const uint32_t part = days_per_part ? uint32_t(t.tm_yday) / days_per_part : 0;
  if (part >= parts.size()) return none;
  const c_part_of_year& p = parts[part];
  const uint32_t kind = p.day_map[t.tm_wday];
  if (kind >= p.kinds || kind >= p.days.size()) return none;
  const c_day_of_week& day = p.days[kind];
  const int64_t seconds = int64_t(t.tm_sec) + 60 * int64_t(t.tm_min) + 3600 * int64_t(t.tm_hour);
  if (seconds < 0) return none;
  // The slot length was rounded down, so the day's last seconds can run over: 7 slots of 12342
  // seconds end at 86394, and second 86395 gives slot 7.
  const uint32_t slot = day.slot_length ? uint32_t(seconds / day.slot_length) : 0;
  // A slot equal to S passes here; the data lookup refuses it.
  if (slot > day.slots.size()) return none;
  return c_cur_pos{part, kind, slot};
}

int c_statistic_file::get_data_bs_info(VxIo::CBinStream& s, const c_cur_pos& pos, unsigned& dataPos,
                                       unsigned& size) const {
  if (pos.part >= year.parts.size()) return 2;
  const c_part_of_year& part = year.parts[pos.part];
  if (pos.kind >= part.kinds || pos.kind >= part.days.size()) return 3;
  const c_day_of_week& day = part.days[pos.kind];
  if (pos.slot >= day.slots.size()) return 4;
  const uint32_t at = day.slots[pos.slot].pos;
  uint64_t n = 0;
  if (!s.SetCurPos(at) || !readU(s, n, 4)) return 6;
  // This is the offset of the CRC; the slot's bytes start 4 further on.
  dataPos = at + 4;
  size = unsigned(n);
  return 0;
}

int c_statistic_file::get_data_bs(VxIo::CBinStream& s, const c_cur_pos& pos, VxIo::CBinStreamMemBuf& out) const {
  unsigned dataPos = 0, size = 0;
  const int info = get_data_bs_info(s, pos, dataPos, size);
  if (info) return info;
  uint64_t crc = 0, left = 0;
  if (!s.SetCurPos(dataPos) || !readU(s, crc, 4)) return 6;
  // The slot must lie inside the stream before its buffer is taken.
  if (size > kMaxSlotSize || !s.GetBytesLeft(left) || size > left) return 6;
  if (!out.Allocate(size) || (size && s.Read(out.GetBuffer(), size) != 1)) return 6;
  // The bytes are already in out when a mismatch returns 7, so use them only on 0.
  return PTQ2_Crc32(out.GetBuffer(), size) == crc ? 0 : 7;
}

// Opens the file on each call and relies on the offsets recorded at loading, so the file must not
// have changed since. Lookup codes are spread out: 6 becomes 62 and 7 becomes 72.
int c_statistic_file::get_data(const c_cur_pos& pos, VxIo::CBinStreamMemBuf& out) const {
  FILE* f = file_name[0] ? vxwfopen(file_name, u"rb") : nullptr;
  if (!f) return 1;
  VxIo::CBinStreamFile stream(f, true);
  const int code = get_data_bs(stream, pos, out);
  return code ? (code * 5 + 1) * 2 : 0;
}

// The loader sees initialize, then inserts in rising index order, then finalize. An empty stream
// only initializes it with 0, and an error midway returns without finalizing, after earlier
// records were inserted.
int load_jaminfoholder_common(VxIo::CBinStream& s, unsigned long maxEdge, c_jih_loader_base& loader) {
  unsigned size = 0;
  if (!s.GetSize(size)) return 1;
  if (size == 0) {
    loader.JihLdrInitialize(0);
    return 0;
  }
  uint64_t count = 0;
  if (!readU(s, count, 4)) return 2;
  if (count > kMaxBlockRecords) return 3;
  // The records must be there before the loader makes room for them.
  if (4 + 9 * count > size) return 5;
  if (!loader.JihLdrInitialize(unsigned(count))) return 4;
  for (unsigned i = 0; i < count; ++i) {
    uint64_t edge = 0, next = 0, speed = 0;
    if (!readU(s, edge, 4) || !readU(s, next, 4) || !readU(s, speed, 1)) return 5;
    JamPress2::c_jam_2 jam;
    jam.edge = int32_t(uint32_t(edge));
    jam.next_edge = int32_t(uint32_t(next));
    jam.speed = uint8_t(speed);
    // A maxEdge of 0 turns the check off. Widening to 64 bits first keeps the absolute value of
    // the lowest 32-bit edge representable.
    if (maxEdge && (std::llabs(int64_t(jam.edge)) > int64_t(maxEdge) ||
                    std::llabs(int64_t(jam.next_edge)) > int64_t(maxEdge)))
      return 6;
    loader.JihLdrInsertJam(i, jam);
  }
  loader.JihLdrFinalize();
  return 0;
}

}  // namespace vx_jams_statistic
