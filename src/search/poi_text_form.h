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

// The attribute kinds a text value can be read as: 1 an integer, 4 a text,
// 6 a list of numbers; any other kind is skipped.
enum : int { kVxTextInteger = 1, kVxTextString = 4, kVxTextList = 6, kVxTextUnknown = -0x7FFFFFFF };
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
  const char* name = nullptr;  // null when the name field is shorter than 2 bytes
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
