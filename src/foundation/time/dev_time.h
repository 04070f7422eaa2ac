// Compact time stamps of the local time: minutes on a calendar of 13 slots of
// 32 days a year counted from 2011, and hours in 16 bits. Foundation layer.
#pragma once

#include <cstdint>

class cDevTime {
 public:
  static void GetDate(unsigned int* year, unsigned int* month, unsigned int* day,
                      unsigned int* hour, unsigned int* minute);
  // Minutes since the calendar's base; 0 for a clock set before 2011, the
  // largest stamp for one beyond the 32-bit range.
  static uint32_t CreateTimeStamp();
  static uint16_t CreateTimeStampInWord();
  // The fields CreateTimeStamp encoded; every pointer is required.
  static void GetDateByTimeStamp(unsigned int stamp, unsigned int* year, unsigned int* month,
                                 unsigned int* day, unsigned int* hour, unsigned int* minute);
};
