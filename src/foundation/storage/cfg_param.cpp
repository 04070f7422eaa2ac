// Text and binary forms of parameter values, the tag-ordered registry and
// the tag=value parameter file (UTF-16 with FF FE, or 8-bit text).
#include "foundation/storage/cfg_param.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "foundation/storage/bin_stream.h"
#include "foundation/storage/binary_file.h"
#include "foundation/text/text_convert.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/wide_number.h"
#include "foundation/text/wide_printf.h"
#include "foundation/text/wide_runtime.h"

namespace {

void format(vxchar* buffer, unsigned n, const vxchar* fmt, ...) {
  if (!buffer || !n) return;
  va_list args;
  va_start(args, fmt);
  if (vxvsnwprintf(buffer, n, fmt, args) < 0) buffer[0] = 0;
  va_end(args);
}

bool hasText(const vxchar* text) { return text && *text; }

// Scalars go through a stream over the caller's bytes, little-endian on
// every host.
unsigned putLE(uint64_t v, unsigned width, void* out) {
  VxIo::CBinStreamMemBuf s(out, width);
  VxIo::WriteLE(s, v, width);
  return s.IsOk() ? width : 0;
}

bool takeLE(uint64_t& v, unsigned width, const void* data, unsigned n) {
  if (!data || n != width) return false;
  VxIo::CBinStreamReadMemBuf s(data, n);
  return VxIo::ReadLE(s, v, width);
}

uint64_t bitsOf(double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  return v;
}

double realOf(uint64_t v) {
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

}  // namespace

void ValueToString(bool value, vxchar* buffer, unsigned n) { format(buffer, n, u"%d", value ? 1 : 0); }
void ValueToString(unsigned char value, vxchar* buffer, unsigned n) { format(buffer, n, u"%u", unsigned(value)); }
void ValueToString(vxulong value, vxchar* buffer, unsigned n) { format(buffer, n, u"%u", value); }
void ValueToString(vxlong value, vxchar* buffer, unsigned n) { format(buffer, n, u"%d", value); }
namespace {

const unsigned kRealTokenChars = 1100;  // longer than any line the file holds

// The extent of a real in text as the number reader takes it: blanks, a
// sign, digits with at most one point, and an exponent with its digits.
// Copied as ASCII into out (without blanks and sign); false when there is
// no digit or the token is longer than out.
bool RealToken(const vxchar* text, char* out, size_t room, size_t* length, bool* minus) {
  const vxchar* p = text;
  while (*p == u' ' || *p == u'\t' || *p == u'\r' || *p == u'\n' || *p == u'\v' || *p == u'\f') ++p;
  *minus = *p == u'-';
  if (*p == u'+' || *p == u'-') ++p;
  size_t n = 0, digits = 0;
  auto put = [&](vxchar c) {
    if (n + 1 >= room) return false;
    out[n++] = static_cast<char>(c);
    return true;
  };
  for (; *p >= u'0' && *p <= u'9'; ++p, ++digits)
    if (!put(*p)) return false;
  if (*p == u'.') {
    if (!put(*p++)) return false;
    for (; *p >= u'0' && *p <= u'9'; ++p, ++digits)
      if (!put(*p)) return false;
  }
  if (digits == 0) return false;
  if ((*p == u'e' || *p == u'E')) {
    const vxchar* q = p + 1;
    if (*q == u'+' || *q == u'-') ++q;
    if (*q >= u'0' && *q <= u'9') {
      for (; p < q; ++p)
        if (!put(*p)) return false;
      for (; *p >= u'0' && *p <= u'9'; ++p)
        if (!put(*p)) return false;
    }
  }
  out[n] = 0;
  *length = n;
  return true;
}

// The whole decimal token converted at once, correctly rounded, so every
// digit that was written counts exactly once (summing digit by digit in a
// double overflows long before the largest reals and rounds on the way).
bool ExactReal(const vxchar* text, double* value) {
  char token[kRealTokenChars];
  size_t length = 0;
  bool minus = false;
  if (!RealToken(text, token, sizeof token, &length, &minus)) return false;
  double v = 0.0;
  std::from_chars_result r = std::from_chars(token, token + length, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != token + length) return false;
  *value = minus ? -v : v;
  return true;
}

}  // namespace

// The fixed form of sixteen decimals stays wherever it reads back to the
// same double; elsewhere (very small values, seventeen significant digits)
// the shortest form that does is written.
void ValueToString(double value, vxchar* buffer, unsigned n) {
  format(buffer, n, u"%.16f", value);
  double back = 0.0;
  if (!buffer || !n || !std::isfinite(value) ||
      (ExactReal(buffer, &back) && back == value && std::signbit(back) == std::signbit(value)))
    return;
  char shortest[64];
  std::to_chars_result r = std::to_chars(shortest, shortest + sizeof shortest, value);
  if (r.ec != std::errc()) return;
  size_t length = static_cast<size_t>(r.ptr - shortest);
  if (length + 1 > n) return;
  for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<vxchar>(shortest[i]);
  buffer[length] = 0;
}

void ValueToString(const vx_wstring& value, vxchar* buffer, unsigned n) {
  if (!buffer || !n) return;
  size_t len = value.size() < n - 1 ? value.size() : n - 1;
  std::memcpy(buffer, value.data(), len * sizeof(vxchar));
  buffer[len] = 0;
}

void ValueFromString(bool& value, const vxchar* text, bool def) {
  value = text && text[0] == u'1' ? true : (text && text[0] == u'0' ? false : def);
}

void ValueFromString(unsigned char& value, const vxchar* text, unsigned char def) {
  vxulong v = def;
  ValueFromString(v, text, vxulong(def));
  value = v > 255 ? def : static_cast<unsigned char>(v);
}

void ValueFromString(vxulong& value, const vxchar* text, vxulong def) {
  vxchar* end = nullptr;
  vxulong v = hasText(text) ? vxwcstoul(text, &end, 10) : def;
  value = end && end != text ? v : def;
}

void ValueFromString(vxlong& value, const vxchar* text, vxlong def) {
  vxchar* end = nullptr;
  vxlong v = hasText(text) ? vxwcstol(text, &end, 10) : def;
  value = end && end != text ? v : def;
}

void ValueFromString(double& value, const vxchar* text, double def) {
  vxchar* end = nullptr;
  double v = hasText(text) ? vxwcstod(text, &end) : def;
  if (end && end != text) ExactReal(text, &v);
  value = end && end != text ? v : def;
}

void ValueFromString(vx_wstring& value, const vxchar* text, const vx_wstring& def) {
  value = hasText(text) ? vx_wstring(text) : def;
}

unsigned ValueToBinary(const bool& value, void* out) { return putLE(value ? 1 : 0, 1, out); }
unsigned ValueToBinary(const unsigned char& value, void* out) { return putLE(value, 1, out); }
unsigned ValueToBinary(const vxulong& value, void* out) { return putLE(value, 4, out); }
unsigned ValueToBinary(const vxlong& value, void* out) { return putLE(static_cast<vxulong>(value), 4, out); }
unsigned ValueToBinary(const double& value, void* out) { return putLE(bitsOf(value), 8, out); }
unsigned ValueToBinary(const vx_wstring&, void*) { return 0; }

void ValueFromBinary(bool& value, const void* data, unsigned n, const bool& def) {
  uint64_t v = 0;
  value = takeLE(v, 1, data, n) ? v != 0 : def;
}
void ValueFromBinary(unsigned char& value, const void* data, unsigned n, const unsigned char& def) {
  uint64_t v = 0;
  value = takeLE(v, 1, data, n) ? static_cast<unsigned char>(v) : def;
}
void ValueFromBinary(vxulong& value, const void* data, unsigned n, const vxulong& def) {
  uint64_t v = 0;
  value = takeLE(v, 4, data, n) ? static_cast<vxulong>(v) : def;
}
void ValueFromBinary(vxlong& value, const void* data, unsigned n, const vxlong& def) {
  uint64_t v = 0;
  value = takeLE(v, 4, data, n) ? static_cast<vxlong>(static_cast<vxulong>(v)) : def;
}
void ValueFromBinary(double& value, const void* data, unsigned n, const double& def) {
  uint64_t v = 0;
  value = takeLE(v, 8, data, n) ? realOf(v) : def;
}
void ValueFromBinary(vx_wstring& value, const void*, unsigned, const vx_wstring& def) { value = def; }

bool c_cfg_param_ptr_less::operator()(const c_cfg_param* a, const c_cfg_param* b) const {
  return vxwcscmp(a->Tag(), b->Tag()) < 0;
}

c_cfg_param_manager_on_set::c_cfg_param_manager_on_set() : m_cursor(m_params.end()), m_constCursor(m_params.end()) {}

c_cfg_param_manager_on_set::~c_cfg_param_manager_on_set() { m_params.clear(); }

void c_cfg_param_manager_on_set::RegisterParam(c_cfg_param* param) {
  if (param && param->Tag()) m_params.insert(param);
}

c_cfg_param* c_cfg_param_manager_on_set::FindParam(const vxchar* tag) {
  if (!tag) return nullptr;
  c_cfg_param_to_find probe(tag);
  Set::iterator it = m_params.find(&probe);
  return it == m_params.end() ? nullptr : *it;
}

const c_cfg_param* c_cfg_param_manager_on_set::FindParam(const vxchar* tag) const {
  return const_cast<c_cfg_param_manager_on_set*>(this)->FindParam(tag);
}

bool c_cfg_param_manager_on_set::StartLoop() {
  m_cursor = m_params.begin();
  return !m_params.empty();
}

bool c_cfg_param_manager_on_set::StartLoop() const {
  m_constCursor = m_params.begin();
  return !m_params.empty();
}

c_cfg_param* c_cfg_param_manager_on_set::GetNext() { return m_cursor == m_params.end() ? nullptr : *m_cursor++; }

const c_cfg_param* c_cfg_param_manager_on_set::GetNext() const {
  return m_constCursor == m_params.end() ? nullptr : *m_constCursor++;
}

namespace {

const unsigned kLineUnits = 512;
const unsigned kMaxTagEnd = 508;
const unsigned kReadUnits = 1023;

void appendUnits(vx_vector<unsigned char>& out, const vxchar* s) {
  for (; *s; ++s) {
    out.push_back(static_cast<unsigned char>(*s & 0xFF));
    out.push_back(static_cast<unsigned char>(*s >> 8));
  }
}

// The reader splits lines at LF only and takes one CR off a line's end, so
// a CR anywhere in a value (its last unit too) comes back as it was.
bool hasLineFeed(const vxchar* s) {
  for (; *s; ++s)
    if (*s == u'\n') return true;
  return false;
}

// Splits one line at its first '=' and hands the value to the named parameter.
void applyLine(c_cfg_param_manager& params, vxchar* line) {
  if (*line == 0xFEFF) ++line;
  if (*line == 0 || *line == u'#') return;
  vxchar* eq = vxwcschr(line, u'=');
  if (!eq) return;
  *eq = 0;
  c_cfg_param* p = params.FindParam(line);
  if (p) p->FromString(eq + 1);
}

// Reads the next line (up to LF or kReadUnits characters) into line; every
// line is applied, the one after the last LF too.
class LineReader {
 public:
  LineReader(const unsigned char* bytes, size_t size) : m_bytes(bytes), m_size(size) {
    m_wide = size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    // An editor's UTF-8 mark would otherwise become part of the first tag
    // and lose that line's setting.
    const bool utf8Mark = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    m_at = m_wide ? 2 : (utf8Mark ? 3 : 0);
  }
  bool next(vxchar* line);

 private:
  bool more() const { return m_at + (m_wide ? 2 : 1) <= m_size; }
  unsigned take() {
    unsigned c = m_bytes[m_at++];
    if (m_wide) c |= m_bytes[m_at++] << 8;
    return c;
  }
  const unsigned char* m_bytes;
  size_t m_size;
  size_t m_at;
  bool m_wide;
};

bool LineReader::next(vxchar* line) {
  if (!more()) return false;
  unsigned units[kReadUnits + 1];
  unsigned n = 0;
  while (n < kReadUnits && more()) {
    unsigned c = take();
    if (c == '\n') break;
    units[n++] = c;
  }
  if (n && units[n - 1] == '\r') --n;
  if (m_wide) {
    for (unsigned i = 0; i < n; ++i) line[i] = static_cast<vxchar>(units[i]);
    line[n] = 0;
    return true;
  }
  char bytes[kReadUnits + 1];
  for (unsigned i = 0; i < n; ++i) bytes[i] = static_cast<char>(units[i]);
  bytes[n] = 0;
  if (Char2Wide(bytes, line, kReadUnits + 1) < 0) line[kReadUnits] = 0;
  return true;
}

}  // namespace

int c_cfg_param_plain_text_stream::SaveIntoFile(const c_cfg_param_manager& params) {
  return VxFailOnNoMemory("save parameters", [&] { return Save(params); });
}

// Running out of memory part-way fails the load; what was applied by then
// stays applied.
int c_cfg_param_plain_text_stream::LoadFromFile(c_cfg_param_manager& params) {
  return VxFailOnNoMemory("load parameters", [&] { return Load(params); });
}

int c_cfg_param_plain_text_stream::Save(const c_cfg_param_manager& params) {
  vx_vector<unsigned char> out = {0xFF, 0xFE};
  if (params.StartLoop()) {
    for (const c_cfg_param* p = params.GetNext(); p; p = params.GetNext()) {
      vxchar line[kLineUnits + 2];
      vxwcsncpy(line, p->Tag(), kLineUnits);
      line[kLineUnits - 1] = 0;
      unsigned k = static_cast<unsigned>(vxwcslen(line)) + 1;
      if (k > kMaxTagEnd) continue;
      line[k - 1] = u'=';
      p->ToString(line + k, kMaxTagEnd + 1 - k);
      // A value holding a line feed would come back as other lines, so it
      // could set any parameter on the next load: such a value is not saved.
      if (hasLineFeed(line + k)) {
        trace("parameters: a value with a line break is not saved");
        continue;
      }
      vxwcscat(line, u"\r\n");
      appendUnits(out, line);
    }
  }
  // Saved through the durable replace: a failed save keeps the old file.
  cBinaryFile f;
  if (!f.createW(m_path.c_str(), true)) return 0;
  if (!f.write(out.data(), static_cast<unsigned>(out.size()))) {
    f.abort();
    return 0;
  }
  return f.close();
}

int c_cfg_param_plain_text_stream::Load(c_cfg_param_manager& params) {
  cBinaryFile f(m_path.c_str(), 0);
  cMemStruct bytes(1, 1);
  if (m_path.empty() || !f.readAll(&bytes, 0)) return 0;
  // readAll leaves two spare bytes after the content.
  LineReader reader(bytes.getAll(nullptr), bytes.getCount() - 2);
  vxchar line[kReadUnits + 1];
  while (reader.next(line)) applyLine(params, line);
  return 1;
}
