// Dates and times as the controller writes them: "2024.05.07", "08:05:09"
// and the two joined by a comma, in 16-bit and 8-bit text, for a given
// date, for now and for seconds since 1970. Controller layer.
#pragma once

#include "foundation/vx_types.h"

// Each writes at most size - 1 characters and the terminator into buffer
// and returns it; nothing is written for a size below 1.
vxchar* time2wstr(int hour, int minute, int second, vxchar* buffer, int size);
vxchar* date2wstr(int year, int month, int day, vxchar* buffer, int size);
vxchar* datetime2wstr(int year, int month, int day, int hour, int minute, int second, vxchar* buffer, int size);
// The local date and time now.
vxchar* getLocalTimeW(vxchar* buffer, int size);
// The same in one process-wide buffer of 32 characters that the next call
// overwrites.
vxchar* getLocalTimeW();
// The local date and time of seconds since 1970, read as unsigned so that
// 2038 to 2106 come out right.
vxchar* sec2wstr(unsigned seconds, vxchar* buffer, int size);

char* datetime2str(int year, int month, int day, int hour, int minute, int second, char* buffer, int size);
// Now, into one process-wide buffer of 32 bytes.
char* getLocalTimeStr();
char* sec2str(unsigned seconds, char* buffer, int size);
