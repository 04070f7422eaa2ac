// Jam files: the readers of the server's compact jam records ("JA" files),
// JamPress for versions 3 and 4 and JamPress2 for version 5, with the record
// order the route graph relies on and two utilities over decoded lists.
// Routing layer, jam files.
#pragma once

#include <cstdint>

namespace JamPress {

// A record of versions 3 and 4, stored as read.
struct c_jam {
  uint32_t value1 = 0;
  uint32_t value2 = 0;
  uint32_t value3 = 0;
  double dateTime = 0.0;  // days
  uint32_t value4 = 0;
};

struct c_file_info {
  c_file_info() = default;
  ~c_file_info();
  c_file_info(const c_file_info&) = delete;
  c_file_info& operator=(const c_file_info&) = delete;
  void reset();

  uint32_t version = 0;
  char name[256] = {};
  uint32_t word1 = 0;
  uint32_t word2 = 0;
  uint32_t count = 0;
  c_jam* records = nullptr;  // count records, owned
};

bool InflateJamsHeader(c_file_info& info, const void* data, unsigned long size);
// The caller's buffer is left as it is: a scrambled body is descrambled in a
// private copy.
bool InflateJams(c_file_info& info, const void* data, unsigned long size, const void* key, unsigned long keyLen,
                 bool force);

}  // namespace JamPress

namespace JamPress2 {

struct c_jam_2 {
  int32_t edge = 0;       // signed edge of the route index
  int32_t next_edge = 0;  // 0: the whole edge; else the signed turn target
  uint32_t minutes = 0;   // after the file's date-time
  uint8_t speed = 0;      // km/h; 0 closes

  bool operator==(const c_jam_2& o) const {
    return edge == o.edge && next_edge == o.next_edge && minutes == o.minutes && speed == o.speed;
  }
  bool operator<(const c_jam_2& o) const {
    if (edge != o.edge) return edge < o.edge;
    if (next_edge != o.next_edge) return next_edge < o.next_edge;
    if (minutes != o.minutes) return minutes < o.minutes;
    return speed < o.speed;
  }
};

struct c_file_info_2 {
  c_file_info_2() = default;
  ~c_file_info_2();
  c_file_info_2(const c_file_info_2&) = delete;
  c_file_info_2& operator=(const c_file_info_2&) = delete;
  void reset();

  uint32_t version = 0;
  uint32_t word1 = 0;
  uint32_t word2 = 0;
  double dateTime = 0.0;  // days
  uint32_t count = 0;
  c_jam_2* records = nullptr;  // count records, owned
};

bool InflateJamsHeader(c_file_info_2& info, const void* data, unsigned long size);
// Descrambling forced, in place in the caller's buffer.
bool InflateJams(c_file_info_2& info, void* data, unsigned long size, const void* key, unsigned long keyLen);
// No key, not forced; the caller's buffer is left as it is. The records come
// by edge, the whole-edge records of an edge first, then by next edge;
// records equal in both keys keep the file's order.
bool InflateJams(c_file_info_2& info, const void* data, unsigned long size);

// Removes the records older than dateTime (days), keeping the order of the rest.
void EraseJamsByDateTime(c_file_info_2& info, double dateTime);
// Adds delta days to the date-time of a raw version-5 file.
bool ChangeJamsDateTime(void* data, unsigned long size, double delta);

}  // namespace JamPress2
