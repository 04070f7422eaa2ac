// Splitting the text form of the user's POI lists into its fields.
#include "search/poi_text_form.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "foundation/text/string_proc.h"
#include "search/search_file_writer.h"

namespace {
const char* find(const char* p, const char* end, char c) {
  const void* at = p < end ? std::memchr(p, c, size_t(end - p)) : nullptr;
  return at ? static_cast<const char*>(at) : nullptr;
}

// The next "|", CR or LF from p, or end.
const char* nextMark(const char* p, const char* end) {
  while (p < end && *p != '|' && *p != '\r' && *p != '\n') ++p;
  return p;
}

bool inRange(double v, double limit) { return v != 0 && std::fabs(v) <= limit; }
}  // namespace

const char* VxPoiTextLineEnd(const char* p, const char* end) {
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return p;
}

bool VxReadPoiTextHead(const char* text, size_t size, VxPoiTextHead* head) {
  const char* end = text + size;
  const char* p = text;
  while (p < end && (uint8_t(*p) == 0xEF || uint8_t(*p) == 0xBB || uint8_t(*p) == 0xBF)) ++p;
  const char* lineEnd = VxPoiTextLineEnd(p, end);
  const char* bar = find(p, lineEnd, '|');
  if (!bar || cStrProc::TokenToLongS(p, nullptr) < 2) return false;
  const char* topicEnd = find(bar + 1, lineEnd, '|');
  head->topic = bar + 1;
  head->topicLength = size_t((topicEnd ? topicEnd : lineEnd) - head->topic);
  head->codePage = topicEnd ? unsigned(cStrProc::TokenToLongS(topicEnd + 1, nullptr)) : 65001;
  head->body = lineEnd;
  return true;
}

bool VxPoiTextLine::Parse(const char* line, const char* end, KindOf kindOf, void* context) {
  pairs.clear();
  const char* bars[3];
  const char* p = line;
  for (const char*& bar : bars) {
    bar = find(p, end, '|');
    if (!bar) return false;
    p = bar + 1;
  }
  code = uint16_t(cStrProc::TokenToLongS(line, nullptr));
  lat = cStrProc::TokenToDoubleS(bars[1] + 1, nullptr);
  lon = cStrProc::TokenToDoubleS(bars[2] + 1, nullptr);
  if (!code || !inRange(lat, 80) || !inRange(lon, 180)) return false;
  nameLength = size_t(bars[1] - bars[0] - 1);
  // A one-letter name is the writer's too: it must read back.
  name = nameLength >= 1 ? bars[0] + 1 : nullptr;
  if (!name) nameLength = 0;
  readPairs(nextMark(bars[2] + 1, end), end, kindOf, context);
  return true;
}

// From the mark that ends the longitude: each "|" starts a code; a code the
// dictionary does not know is passed over so that the next field is read as
// a code; a known one takes the field after it as its value.
void VxPoiTextLine::readPairs(const char* at, const char* end, KindOf kindOf, void* context) {
  while (at < end && *at == '|') {
    const char* codeAt = at + 1;
    const uint16_t c = uint16_t(cStrProc::TokenToLongS(codeAt, nullptr));
    if (!c) return;
    const int kind = kindOf(context, c);
    const char* codeEnd = nextMark(codeAt, end);
    if (kind == kVxTextUnknown) {
      at = codeEnd;
      continue;
    }
    if (codeEnd >= end || *codeEnd != '|') return;
    const char* value = codeEnd + 1;
    const char* valueEnd = nextMark(value, end);
    if (valueEnd > value && (kind == kVxTextInteger || kind == kVxTextFloat || kind == kVxTextDouble ||
                             kind == kVxTextString || kind == kVxTextList))
      pairs.push_back(VxPoiTextPair{c, kind, value, size_t(valueEnd - value)});
    at = valueEnd;
  }
}

void VxReadPoiTextList(const char* value, size_t length, vx_vector<vxchar>* out) {
  out->assign(1, 0);
  const char* end = value + length;
  for (const char* p = value; p < end && out->size() <= kVxTextListMax;) {
    while (p < end && (*p == ',' || *p == ';' || *p == ' ')) ++p;
    if (p >= end) break;
    const char* after = p;
    const vxlong n = cStrProc::TokenToLongS(p, &after);
    if (after == p) break;
    out->push_back(vxchar(n));
    p = after;
  }
  (*out)[0] = vxchar(out->size() - 1);
}

// ---- the writer's forms ----

namespace {
void append(vx_vector<char>* out, const char* text, size_t n) { out->insert(out->end(), text, text + n); }

// The shortest fixed digits of the value, cut after the decimals.
template <class T>
void appendCut(vx_vector<char>* out, T value, unsigned decimals) {
  if (!std::isfinite(value)) value = 0;
  char digits[400];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  const char* end = r.ec == std::errc() ? r.ptr : digits;
  const char* dot = std::find(static_cast<const char*>(digits), end, '.');
  const char* cut = dot == end ? end : std::min(end, dot + 1 + decimals);
  const char* frac = dot == end ? end : dot + 1;
  while (cut > frac && cut[-1] == '0') --cut;
  append(out, digits, size_t(dot - digits));
  out->push_back('.');
  if (frac < cut) append(out, frac, size_t(cut - frac));
}
}  // namespace

void VxAppendPoiTextNumber(vx_vector<char>* out, uint32_t value) {
  char digits[16];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
  append(out, digits, size_t(r.ptr - digits));
}

void VxAppendPoiTextReal(vx_vector<char>* out, double value, unsigned decimals) { appendCut(out, value, decimals); }

void VxAppendPoiTextFloat(vx_vector<char>* out, float value, unsigned decimals) { appendCut(out, value, decimals); }

void VxAppendPoiTextUnits(vx_vector<char>* out, int32_t units) {
  // The middle of the outermost units lies past 180 degrees, which no reader
  // takes; 180 itself reads back as them.
  const double middle = (double(units) + (units < 0 ? -0.5 : 0.5)) / kVxUnitsPerDegree;
  appendCut(out, std::min(180.0, std::max(-180.0, middle)), kVxTextUnitDecimals);
}

void VxAppendPoiTextField(vx_vector<char>* out, const char* utf8) {
  for (const char* p = utf8; p && *p; ++p) {
    if (*p == '|') {
      out->push_back(char(0xC2));
      out->push_back(char(0xA6));
    } else {
      out->push_back(*p == '\r' || *p == '\n' ? ' ' : *p);
    }
  }
}
