// The text form of the user's POI lists: a first line "2|topic|code page"
// and then one POI a line, "code|name|latitude|longitude|" followed by
// pairs "attribute code|value|". The reader splits the lines into fields;
// what a value means is told by the dictionary of the list's topic. Every
// field is found inside its own line of a text that ends in a zero byte.
// Search layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

// The first line: a version of 2 or more, the topic, the code page (65001
// when the line has no third field). False when it is not such a line.
struct VxPoiTextHead {
  const char* topic = nullptr;
  size_t topicLength = 0;
  unsigned codePage = 65001;
  const char* body = nullptr;  // the line after the first
};
// text: size bytes followed by a zero byte; a byte order mark is skipped.
bool VxReadPoiTextHead(const char* text, size_t size, VxPoiTextHead* head);

// The attribute kinds a text value can be read as: 1 an integer, 2 a 32-bit
// and 3 a 64-bit real, 4 a text, 6 a list of numbers; any other kind is
// skipped.
enum : int {
  kVxTextInteger = 1,
  kVxTextFloat = 2,
  kVxTextDouble = 3,
  kVxTextString = 4,
  kVxTextList = 6,
  kVxTextUnknown = -0x7FFFFFFF
};
constexpr unsigned kVxTextListMax = 31;

struct VxPoiTextPair {
  uint16_t code;
  int kind;
  const char* value;  // the value's bytes up to its end
  size_t length;
};

// One POI line. Parse gives false for a line to skip: fewer than three "|"
// inside it, a code of 0, a latitude of 0 or beyond 80 degrees, a longitude
// of 0 or beyond 180. kindOf answers the kind of an attribute code, or
// kVxTextUnknown for a code its dictionary does not know.
class VxPoiTextLine {
 public:
  typedef int (*KindOf)(void* context, uint16_t code);
  bool Parse(const char* line, const char* end, KindOf kindOf, void* context);

  uint16_t code = 0;
  double lat = 0, lon = 0;
  const char* name = nullptr;  // null when the name field is empty
  size_t nameLength = 0;
  vx_vector<VxPoiTextPair> pairs;

 private:
  void readPairs(const char* at, const char* end, KindOf kindOf, void* context);
};

// The end of the line that starts at p: the first CR, LF or the end.
const char* VxPoiTextLineEnd(const char* p, const char* end);

// A list value: up to kVxTextListMax numbers separated by commas,
// semicolons or blanks, as a count followed by the values.
void VxReadPoiTextList(const char* value, size_t length, vx_vector<vxchar>* out);

// The writer's forms, each appended to a growing text. Integers as unsigned
// decimals (a negative 32-bit value reads back through the wrap-around);
// reals cut, not rounded, after the given decimals with trailing zeros
// removed and the point always kept ("55."), taken from the shortest digits
// that read back as the value, so that a value read from a text is written
// again as the same digits. A coordinate is the middle of its map unit with
// eight decimals, so that it reads back as its own unit.
void VxAppendPoiTextNumber(vx_vector<char>* out, uint32_t value);
void VxAppendPoiTextReal(vx_vector<char>* out, double value, unsigned decimals);
void VxAppendPoiTextFloat(vx_vector<char>* out, float value, unsigned decimals);
void VxAppendPoiTextUnits(vx_vector<char>* out, int32_t units);
// UTF-8 text that stays one field of one line: "|" written as the broken
// bar U+00A6, CR and LF as blanks.
void VxAppendPoiTextField(vx_vector<char>* out, const char* utf8);
constexpr unsigned kVxTextRealDecimals = 6, kVxTextUnitDecimals = 8;
