// The jam statistics file of a map: typical speeds by part of the year, kind
// of day and time slot. A header, a calendar that maps a moment to its
// position, and one CRC-checked data block per slot, read into the route
// graph through a loader interface. Routing layer, jam files.
#pragma once

#include <cstdint>
#include <ctime>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/vx_types.h"
#include "routing/jam_data/jam_press.h"

namespace vx_jams_statistic {

struct c_data_pos {
  uint32_t pos = 0;  // file offset of the slot's size field (a created object numbers its slots)
};

struct c_day_of_week {
  uint32_t slot_length = 3600;  // seconds
  vx_vector<c_data_pos> slots;
};

struct c_part_of_year {
  uint8_t kinds = 0;           // D, kinds of day
  uint8_t day_map[7] = {};     // weekday (0 = Sunday) → kind of day
  vx_vector<c_day_of_week> days;
};

struct c_cur_pos {
  uint32_t part = 0xFFFFFFFFu;
  uint32_t kind = 0xFFFFFFFFu;
  uint32_t slot = 0xFFFFFFFFu;
  bool empty() const { return part == 0xFFFFFFFFu && kind == 0xFFFFFFFFu && slot == 0xFFFFFFFFu; }
};

struct c_year_data {
  uint32_t days_per_part = 366;
  vx_vector<c_part_of_year> parts;

  c_cur_pos calc_curpos(const tm& t) const;
};

struct c_sf_loadfile_arg {
  char tag[4] = {};
  uint32_t unique_id = 0;
  uint16_t version = 0;
  uint32_t extra = 0;
  double* date_time = nullptr;
};

// Takes the records of one slot's block.
class c_jih_loader_base {
 public:
  virtual ~c_jih_loader_base() = default;
  virtual bool JihLdrInitialize(unsigned count) = 0;
  virtual void JihLdrFinalize() = 0;
  virtual void JihLdrInsertJam(unsigned index, const JamPress2::c_jam_2& jam) = 0;
};

// Writes the data of one slot.
class c_data_saver {
 public:
  virtual ~c_data_saver() = default;
  virtual void SaveSlot(unsigned part, unsigned kind, unsigned slot, VxIo::CBinStreamMemBuf& out) = 0;
};

class c_statistic_file {
 public:
  // 0, or the code of the first failed check (2 tag, 3 version, 4 header,
  // 5 identity, 6 parts, 7 days and slots, 8 slot size, 9 stream).
  int load_file_bs(VxIo::CBinStream& s, bool headerOnly, const char* tag, unsigned long uniqueId,
                   unsigned short version, unsigned long extra, double* dateTime);
  // 0; 1 name too long; 2 not opened; 10 × code + 3 for a load_file_bs code.
  int load_file(const vxchar* name, const c_sf_loadfile_arg& arg);
  int create_file(const c_sf_loadfile_arg& arg, int timeZone);
  // 0; 1 header; 2 parts; 3 kinds of day; 4 slots; 5 a slot not written.
  int save(VxIo::CBinStream& s, const char* tag, double dateTime, c_data_saver& saver);

  c_cur_pos time2curpos(unsigned long utcSeconds) const;
  // 0; 2 part, 3 kind, 4 slot out of range; 6 the size unreadable.
  int get_data_bs_info(VxIo::CBinStream& s, const c_cur_pos& pos, unsigned& dataPos, unsigned& size) const;
  // As get_data_bs_info; 6 stream, 7 CRC.
  int get_data_bs(VxIo::CBinStream& s, const c_cur_pos& pos, VxIo::CBinStreamMemBuf& out) const;
  // 1 when the file does not open; else (c × 5 + 1) × 2 for a get_data_bs code c, 0 for 0.
  int get_data(const c_cur_pos& pos, VxIo::CBinStreamMemBuf& out) const;

  uint32_t unique_id = 0;
  uint16_t version = 0;
  int32_t time_zone = 0;  // minutes to add to UTC
  uint32_t extra = 0;
  vxchar file_name[256] = {};
  c_year_data year;

 private:
  int readCalendar(VxIo::CBinStream& s);
};

// 0, or 1 size unknown, 2 count unreadable, 3 count above 10000000, 4 the
// loader refused, 5 a record unreadable (or more records than bytes), 6 an
// edge out of range.
int load_jaminfoholder_common(VxIo::CBinStream& s, unsigned long maxEdge, c_jih_loader_base& loader);

}  // namespace vx_jams_statistic
