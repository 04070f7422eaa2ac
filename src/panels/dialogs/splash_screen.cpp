// The splash screen: its pictures and layout from the archive or the
// folders, and its two ways of painting.
#include "panels/dialogs/splash_screen.h"

#include <cstdio>
#include <memory>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_scan.h"
#include "foundation/time/local_clock.h"
#include "datafiles/zip_reader.h"
#include "graphics/bitmaps/bitmap_draw.h"
#include "graphics/bitmaps/bitmap_file.h"
#include "graphics/shapes/rectangles.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "graphics/text/text_layout.h"
#include "graphics/viewport/viewport.h"
#include "gui/base/font_scale.h"
#include "platform/device_data.h"
#include "platform/folders.h"
#include "platform/platform_services.h"
#include "unzip.h"

namespace {

constexpr const char* kSourceName = "VXFind/Dlg/cSplashScreen";
// A coordinate far past the right and bottom edges. The painters have no flag for a missing clock
// or date; they draw it here, where nothing of it shows.
constexpr int kOff = 10000;
// Both the cap on the lines read and the size of SetLayout's value array. SetLayout fills that
// array by cfg.size() without a check of its own, so the two uses must stay the same constant.
constexpr int kConfigLines = 15;
// 15 lines of integers fit many times over: a longer file is not read on.
constexpr unsigned kConfigPrefix = 4096;
// No splash picture comes near this; a larger entry size is not believed.
constexpr unsigned kEntryLimit = 64u << 20;
constexpr const vxchar* kProduct = u"Trevalo";

// Puts bmp (or, when null, a new empty bitmap) into the slot.
void Replace(VXBmp& slot, BMP* bmp) {
  // The slot takes ownership of bmp. The old bitmap is deleted only once a replacement is at hand,
  // so when not even an empty one can be created the slot keeps what it had and never holds a
  // deleted pointer.
  if (!bmp) bmp = CreateBmp();
  if (!bmp) return;
  DeleteBmp(slot.m_bmp);
  slot.m_bmp = bmp;
}

// Keeps the low byte of each unit, enough for the ASCII entry names built here, such as
// "480x800/bg.bmp"; the unzip calls take char names.
std::string Narrow(const vxchar* name) {
  std::string out;
  for (; *name; ++name) out += static_cast<char>(*name);
  return out;
}

// A line without a readable integer counts as 0, so one bad line shifts an element instead of
// rejecting the layout.
int Scan(const VXString& line) {
  int v = 0;
  return vxswscanf(line.c_str(), u"%i", &v) == 1 ? v : 0;
}

VXString Joined(const VXString& folder, const vxchar* name) { return folder + VXString(name); }

// Entry buffers come from chkMallocEx and must go back through chkFree, not delete. The owner also
// frees the buffer when splitting the config lines runs out of memory.
struct EntryFree {
  void operator()(uint8_t* p) const { chkFree(0, p, __FILE__, __LINE__); }
};
using EntryBuffer = std::unique_ptr<uint8_t, EntryFree>;

// The first kConfigPrefix bytes of a file; empty when it does not open.
vx_vector<uint8_t> ReadPrefix(const VXString& path) {
  // Allocated before the file is opened: a bad_alloc here then has no open file to leave behind.
  vx_vector<uint8_t> bytes(kConfigPrefix);
  FILE* f = vxwfopen(path.c_str(), u"rb");
  if (!f) return {};
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  return bytes;
}

// Sets face, weight, height, colour and alignment together. The font is state of the viewport, so
// each painter calls this before its own text rather than rely on the one that ran earlier.
void SetFontAt(VIEWPORT* vp, int bold, double height, unsigned long colour, unsigned align) {
  SetFont(vp, u"Tahoma", bold, 0, 0, 0, height, 0.0, colour);
  SetTextAlign(vp, align);
}

}  // namespace

vx_vector<VXString> VxSplashConfigLines(const uint8_t* bytes, unsigned int size) {
  VXString text;
  // Low byte first: 0x31 0x00 becomes "1". The bound i + 1 < size drops an odd last byte instead
  // of reading past the buffer.
  for (unsigned i = 0; i + 1 < size; i += 2) text += static_cast<vxchar>(bytes[i] | bytes[i + 1] << 8);
  if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
  vx_vector<VXString> lines;
  size_t start = 0;
  // With start at the end of the text the loop stops, so "5\r\n7\r\n" gives two lines and no empty
  // third. An empty line in the middle is kept, because SetLayout knows the values by their
  // position.
  while (lines.size() < size_t(kConfigLines) && start < text.size()) {
    const size_t end = text.find(u"\r\n", start);
    // Going through c_str also ends the line at an embedded zero unit.
    lines.push_back(VXString(text.substr(start, end == VXString::npos ? VXString::npos : end - start).c_str()));
    if (end == VXString::npos) break;
    start = end + 2;
  }
  return lines;
}

cSplashScreen::cSplashScreen(void* parent, FONT_LIBRARY* fonts) : VXDialog(parent, fonts) {}

cSplashScreen::~cSplashScreen() = default;

void cSplashScreen::AddPercent(int n) {
  m_percent += n;
  // At 95, adding 10 gives 99. Both painters scale their bar by this value, so the bar stops just
  // short of its full length as well.
  if (m_percent > 99) m_percent = 99;
}

void cSplashScreen::SetText(const vxchar* text) {
  if (text) m_lines.push_back(VXString(text));
}

// Works only while the archive is open, that is during Load: OnInitDialog closes it afterwards,
// and from then on the answer is null.
void* cSplashScreen::OpenFile(const vxchar* name, unsigned int& size) {
  return ReadEntry(name, kEntryLimit, size);
}

// Reads at most limit bytes of the entry; an entry larger than kEntryLimit
// is refused.
void* cSplashScreen::ReadEntry(const vxchar* name, unsigned int limit, unsigned int& size) {
  // On each failure the result is null and size keeps the caller's value, so size may be read only
  // after a buffer came back.
  if (!m_archive || !name) return nullptr;
  if (unzLocateFile(m_archive, Narrow(name).c_str(), 0) != UNZ_OK) return nullptr;
  unz_file_info info{};
  if (unzGetCurrentFileInfo(m_archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return nullptr;
  // The size the archive declares is checked before memory is reserved for it.
  if (info.uncompressed_size > kEntryLimit) {
    trace("splash: %s too large (%lu bytes)", Narrow(name).c_str(), (unsigned long)info.uncompressed_size);
    return nullptr;
  }
  // With a smaller limit the caller gets a prefix: a 10000-byte splash.cfg read with kConfigPrefix
  // yields 4096 bytes and size 4096.
  const unsigned want = info.uncompressed_size < limit ? unsigned(info.uncompressed_size) : limit;
  if (unzOpenCurrentFile(m_archive) != UNZ_OK) return nullptr;
  // An empty entry still gets a one-byte buffer, so a null result means failure and not an entry
  // of length 0.
  void* buf = chkMallocEx(0, want ? want : 1, kSourceName, __FILE__, __LINE__);
  // A failed allocation becomes -1, which can't equal want, and so leaves by the same path as a
  // short read, after the entry has been closed.
  const int got = buf ? unzReadCurrentFile(m_archive, buf, want) : -1;
  unzCloseCurrentFile(m_archive);
  if (got != int(want)) {
    if (buf) chkFree(0, buf, __FILE__, __LINE__);
    return nullptr;
  }
  size = want;
  return buf;
}

// Out of memory, the screen goes on without pictures.
int cSplashScreen::OnInitDialog() {
  // The exception is stopped here so that start-up can go on: m_noPicture switches OnPaint to the
  // painter that needs no bitmaps.
  try {
    Load();
  } catch (const std::bad_alloc&) {
    trace("splash: out of memory while loading its pictures");
    m_noPicture = true;
  }
  // Placed after the try block so the archive is closed whether Load finished or threw.
  if (m_archive) {
    unzClose(m_archive);
    m_archive = nullptr;
  }
  return 1;
}

void cSplashScreen::Load() {
  // Taken before the pictures are loaded, since the screen without pictures shows the version too,
  // even after memory ran out.
  const vxchar* version = VXGetProgramVersion();
  m_version = version ? version : u"";
  const vxRect r = GetDlgRect();
  const int w = int(r.right - r.left), h = int(r.bottom - r.top);
  vx_vector<VXString> cfg;
  vxchar path[VX_PATH_UNITS];
  // The documents folder comes first, so a Splash.rsr there takes precedence over the one in the
  // resource folder. A file that opens but is no archive leaves m_archive null, and the next
  // folder gets its turn.
  for (auto folder : {&AddDocumentsFolder, &AddResourceFolder}) {
    if (m_archive) break;
    if (FILE* f = vxwfopen(folder(path, u"Splash.rsr"), u"rb")) m_archive = unzOpenFile(f);
  }
  // An open archive decides alone: when it has no background for this screen size, the folders are
  // not tried and the screen goes without pictures.
  if (m_archive ? LoadFromArchive(w, h, cfg) : LoadFromFolders(w, h, cfg))
    SetLayout(cfg, w, h);
  else
    m_noPicture = true;
}

bool cSplashScreen::LoadFromArchive(int w, int h, vx_vector<VXString>& cfg) {
  // Entries are filed under the exact screen size, for example "480x800/bar.bmp"; the caller owns
  // the buffer returned.
  auto entry = [&](const vxchar* file, unsigned limit, unsigned& size) {
    VXString name;
    name.Format(u"%dx%d%c%s", w, h, u'/', file);
    return static_cast<uint8_t*>(ReadEntry(name.c_str(), limit, size));
  };
  // present tells a missing entry from one that does not decode, as both give a null bitmap.
  // Below, a missing button or bar leaves its slot alone, while an undecodable one puts an empty
  // bitmap there.
  auto decode = [&](const vxchar* file, bool& present) -> BMP* {
    unsigned size = 0;
    uint8_t* data = entry(file, kEntryLimit, size);
    present = data != nullptr;
    BMP* bmp = data ? LoadMemBmp(file, data, size) : nullptr;
    if (data) chkFree(0, data, __FILE__, __LINE__);
    return bmp;
  };
  bool present = false;
  BMP* bg = decode(u"bg.bmp", present);
  // The background is the one required picture; without it nothing else is read.
  if (!present) return false;
  Replace(m_background, bg);
  if (!bg) return false;
  BMP* button = decode(u"button.bmp", present);
  if (present) Replace(m_button, button);
  // The mask is added to the button already in its slot, so the button has to be loaded first. The
  // mask bitmap itself is temporary.
  if (BMP* mask = decode(u"button_mask.bmp", present)) {
    AddMaskFromBmp(m_button.m_bmp, mask, 0);
    DeleteBmp(mask);
  }
  BMP* bar = decode(u"bar.bmp", present);
  if (present) Replace(m_barPiece, bar);
  unsigned size = 0;
  // A missing config is no failure: cfg stays empty and SetLayout uses the default layout.
  const EntryBuffer data(entry(u"splash.cfg", kConfigPrefix, size));
  if (data) cfg = VxSplashConfigLines(data.get(), size);
  return true;
}

bool cSplashScreen::LoadFromFolders(int w, int h, vx_vector<VXString>& cfg) {
  vxchar path[VX_PATH_UNITS];
  VXString sized;
  sized.Format(u"splash%c%dx%d%c", u'/', w, h, u'/');
  // Folder names the place the background came from, and the other pictures and the config are
  // read from there too. When the exact size has no background it moves to "splash/uni/", so the
  // two sets are never mixed.
  VXString folder = AddResourceFolder(path, sized.c_str());
  BMP* bg = LoadBmp(Joined(folder, u"bg.bmp").c_str());
  if (!bg) {
    VXString uni;
    uni.Format(u"splash%cuni%c", u'/', u'/');
    folder = AddResourceFolder(path, uni.c_str());
    bg = LoadBmp(Joined(folder, u"bg.bmp").c_str());
  }
  Replace(m_background, bg);
  if (!bg) return false;
  // Unlike the archive path, a missing file is not told apart here: LoadBmp's null puts an empty
  // bitmap in the slot, which the painters recognise by its width of 0.
  Replace(m_button, LoadBmp(Joined(folder, u"button.bmp").c_str()));
  if (BMP* mask = LoadBmp(Joined(folder, u"button_mask.bmp").c_str())) {
    AddMaskFromBmp(m_button.m_bmp, mask, 0);
    DeleteBmp(mask);
  }
  Replace(m_barPiece, LoadBmp(Joined(folder, u"bar.bmp").c_str()));
  const vx_vector<uint8_t> bytes = ReadPrefix(Joined(folder, u"splash.cfg"));
  // A config that did not open arrives as zero bytes, gives no lines and so leads to the default
  // layout.
  cfg = VxSplashConfigLines(bytes.data(), unsigned(bytes.size()));
  return true;
}

void cSplashScreen::SetLayout(const vx_vector<VXString>& cfg, int w, int h) {
  const size_t n = cfg.size();
  // The button and version positions take four values; with fewer, the whole layout is computed
  // instead. Later values are optional and have their own fallbacks, a pair counting only when
  // both its lines are there.
  if (n < 4) return SetDefaultLayout(w, h);
  int v[kConfigLines] = {};
  for (size_t i = 0; i < n; ++i) v[i] = Scan(cfg[i]);
  Layout& l = m_layout;
  // The file gives the button's top left corner, the layout keeps its centre: a 100 by 60 button
  // at 20, 400 is stored as 70, 430. The button must therefore be loaded before the layout is set.
  l.buttonCenter = {v[0] + GetBmpWidth(m_button.m_bmp) / 2, v[1] + GetBmpHeight(m_button.m_bmp) / 2};
  l.version = {v[2], v[3]};
  l.percent = n >= 6 ? vxPoint{v[4], v[5]} : l.buttonCenter;
  l.status = n >= 8 ? vxPoint{v[6], v[7]} : l.version;
  l.clock = n >= 10 ? vxPoint{v[8], v[9]} : vxPoint{kOff, kOff};
  l.date = n >= 12 ? vxPoint{v[10], v[11]} : vxPoint{kOff, kOff};
  // Without an origin the bar starts at the left edge, level with the button's centre, and without
  // a length it spans the dialog's width.
  l.barOrigin = n >= 14 ? vxPoint{v[12], v[13]} : vxPoint{0, l.buttonCenter.y};
  l.barYOffset = 0;
  m_barLength = n >= 15 ? v[14] : w;
}

void cSplashScreen::SetDefaultLayout(int w, int h) {
  // Positions are fractions of the background's size, then corrected for known screen sizes. With
  // a 480 by 800 background on such a screen, version y is 735 and percent is 90, 635; the
  // corrections make that 745 and 140, 705.
  const int bw = GetBmpWidth(m_background.m_bmp), bh = GetBmpHeight(m_background.m_bmp);
  const bool portrait = h > w;
  Layout& l = m_layout;
  l.version = {12, int(bh / 1.088)};
  l.percent = {int(bw / 5.333), int(bh / 1.259)};
  auto& py = l.percent.y;
  auto& vy = l.version.y;
  // The steps apply to exact heights, and the switch on the width below adds its own; a size not
  // listed keeps the plain fractions.
  switch (h) {
    case 240: py += 2; break;
    case 320: if (portrait) py += 19, vy += 4; else py += 8; break;
    case 400: py += 37, vy += 14; break;
    case 480: if (portrait) py += 44, vy += 10; else py += 7; break;
    case 640: py += 41; break;
    case 800: py += 70, vy += 10; break;
    default: break;
  }
  auto& px = l.percent.x;
  switch (w) {
    case 240: if (portrait) px += 24; break;
    case 320: px += portrait ? 40 : 10; break;
    case 480: if (portrait) px += 50; break;
    case 640: px += 30; break;
    default: break;
  }
  l.barYOffset = h == 240 || (portrait && (h == 320 || h == 480)) ? 2 : 3;
  // Copied after the corrections: button, status and bar origin follow the corrected positions, so
  // these lines can't move up.
  l.buttonCenter = l.percent;
  l.status = l.version;
  l.clock = l.date = {kOff, kOff};
  l.barOrigin = {0, l.buttonCenter.y};
  m_barLength = w;
}

int cSplashScreen::OnPaint() { return m_noPicture ? OnPaintNonImage() : OnPaintImage(); }

int cSplashScreen::BigFontHeight() const {
  // A button 100 high gives 40 and one 200 high gives 81, cut to 65. The 40 for a result of 0
  // covers a missing button, whose height is 0.
  const int big = int(GetBmpHeight(m_button.m_bmp) / 2.45);
  return big == 0 ? 40 : big > 65 ? 65 : big;
}

int cSplashScreen::SmallFontHeight() const {
  // A 100-pixel button gives 17; without a button it is 16. There is no upper limit here.
  const int small = int(GetBmpHeight(m_button.m_bmp) / 5.765);
  return small == 0 ? 16 : small;
}

int cSplashScreen::OnPaintImage() {
  VIEWPORT* vp = cur_vp.vp;
  if (!vp) return 1;
  const vxRect r = GetDlgRect();
  const int w = int(r.right - r.left), h = int(r.bottom - r.top);
  const int lineHeight = GetPropFontSize(12);
  // A background without width can't fill the screen, so a plain colour does. This is drawn first
  // because it covers the whole dialog.
  if (GetBmpWidth(m_background.m_bmp) == 0)
    Rectangle(vp, 0, 0, w, h, 0x422808);
  else
    DrawBmpStretch(vp, 0, 0, w, h, m_background.m_bmp);
  SetFontAt(vp, 0, lineHeight, 0xA1A1A1, VX_TA_LEFT);
  AATextOut(vp, m_layout.version.x, m_layout.version.y, m_version.c_str(), -1);
  PaintStatusLines(vp, lineHeight);
  PaintBar(vp, w);
  // Drawn after the bar and before the percent, so the button covers the bar where they overlap
  // and the digits stay on top. The stored centre is turned back into a corner here.
  BMP* button = m_button.m_bmp;
  if (GetBmpWidth(button) != 0)
    DrawBmp(vp, int(m_layout.buttonCenter.x) - GetBmpWidth(button) / 2,
            int(m_layout.buttonCenter.y) - GetBmpHeight(button) / 2, button);
  PaintPercent(vp);
  PaintClock(vp);
  return 1;
}

// The newest line first; older stages are finished.
vx_vector<VXString> cSplashScreen::ShownLines() const {
  vx_vector<VXString> shown;
  const int count = int(m_lines.size());
  // Counts back from the end: for the stages A, B, C the result is "C", "B 100%", "A 100%".
  for (int i = 0; i < 4 && i < count; ++i) {
    shown.push_back(m_lines[size_t(count - 1 - i)]);
    if (i > 0) shown.back() += VXString(u" 100%");
  }
  return shown;
}

void cSplashScreen::PaintStatusLines(VIEWPORT* vp, int lineHeight) {
  // The layout supplies the left edge alone; the rows stack downwards from 8 pixels below the top
  // panel.
  SetFontAt(vp, 0, lineHeight, 0xF1F1F1, VX_TA_LEFT);
  const vx_vector<VXString> shown = ShownLines();
  for (size_t i = 0; i < shown.size(); ++i)
    AATextOut(vp, m_layout.status.x, GetTopPanelHeight() + 8 + int(i) * lineHeight, shown[i].c_str(), -1);
}

// Drawn piece by piece up to the length the percent covers, and never past
// the right edge: a length from the file may be anything.
void cSplashScreen::PaintBar(VIEWPORT* vp, int w) {
  BMP* piece = m_barPiece.m_bmp;
  const int pw = GetBmpWidth(piece);
  // Without a piece the bar is made of 6-pixel squares. The step is at least 1, which the
  // divisions and the loop below depend on.
  const int64_t step = pw >= 1 ? pw : 6;
  int64_t x = m_layout.barOrigin.x;
  const int64_t y = m_layout.barOrigin.y + m_layout.barYOffset - GetBmpHeight(piece) / 2;
  // A length of 480 at 50 percent gives 240, which a 20-pixel piece covers in 12 steps. The 64-bit
  // values keep the sums from overflowing with extreme numbers from the file.
  int64_t remaining = int64_t(m_barLength / 100.0 * m_percent);
  // Pieces wholly left of the screen are skipped in one go rather than drawn one by one. From x =
  // -105 with step 20, 100 pixels are skipped and drawing starts at -5, so the partly visible
  // piece remains and the pattern keeps its phase.
  if (remaining > 0 && x < -step) {
    int64_t skipped = (-x / step) * step;
    if (skipped > remaining) skipped = (remaining / step) * step;
    x += skipped, remaining -= skipped;
  }
  for (; remaining > 0 && x < w; x += step, remaining -= step) {
    if (pw >= 1) {
      DrawBmp(vp, int(x), int(y), piece);
    } else {
      Rectangle(vp, int(x), int(y), int(x) + 6, int(y) + 6, 0);
      Rectangle(vp, int(x) + 1, int(y) + 1, int(x) + 4, int(y) + 4, 0xFF);
    }
  }
}

void cSplashScreen::PaintPercent(VIEWPORT* vp) {
  const int big = BigFontHeight(), small = SmallFontHeight();
  // The share of each font height by which digits and sign move away from the percent point. A
  // 100-pixel button has fonts of 40 and 17, so f is about 0.7: the digits start 28 pixels above
  // the point, the sign about 12 below. Without a button f is 0 and 0.7 is used.
  double f = (GetBmpHeight(m_button.m_bmp) / double(small + big)) / 2.5;
  if (f == 0) f = 0.7;
  VXString digits;
  digits.Format(u"%d", m_percent);
  SetFontAt(vp, 1, big, 0x717171, VX_TA_CENTER);
  AATextOut(vp, m_layout.percent.x, long(m_layout.percent.y - f * big), digits.c_str(), -1);
  // Changes the height alone; the sign keeps the colour and centring set for the digits.
  SetFontHeight(vp, small);
  AATextOut(vp, m_layout.percent.x, long(m_layout.percent.y + f * small), u"%", -1);
}

void cSplashScreen::PaintClock(VIEWPORT* vp) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  jGetCurrentTime(&year, &month, &day, &hour, &minute, &second);
  VXString text;
  text.Format(u"%02d:%02d", hour, minute);
  SetFontAt(vp, 1, GetPropFontSize(24), 0xFFFFFF, VX_TA_LEFT);
  AATextOut(vp, m_layout.clock.x, m_layout.clock.y, text.c_str(), -1);
  // The year is cut to two digits: 2009 shows as "09".
  text.Format(u"%02d.%02d.%02d", day, month, year % 100);
  SetFontAt(vp, 0, GetPropFontSize(12), 0xFFFFFF, VX_TA_LEFT);
  AATextOut(vp, m_layout.date.x, m_layout.date.y, text.c_str(), -1);
}

// The product name in a band across the upper third, a chequered bar below
// it as wide as the name, the version in the lower right corner.
int cSplashScreen::OnPaintNonImage() {
  VIEWPORT* vp = cur_vp.vp;
  if (!vp) return 1;
  const vxRect r = GetDlgRect();
  const int w = int(r.right - r.left), h = int(r.bottom - r.top);
  FillViewport(vp, 0);
  // On a screen 800 high the band runs from 240 to 368, and the bar starts 32 pixels below it.
  const int top = int(h * 0.3);
  const tagRECT band{0, top, w, top + int(h * 0.16)};
  SetFontAt(vp, 1, GetPropFontSize(30) * 1.6, 0xFFFFFF, VX_TA_LEFT);
  AATextOutRect(vp, band, kProduct, -1, 30, 0xFFFFFF, 0, 1, 0, 0, 0);
  tagSIZE extent{0, 0};
  // Measured while the name's font is still set, since the bar's width is the name's width; the
  // version's smaller font has to come later.
  AATextExtent(vp, &extent, kProduct, -1);
  const int tw = int(extent.cx);
  int remaining = int(tw / 100.0 * m_percent);
  // A screen under 34 pixels high would give cells of nothing.
  const int cell = int(h * 0.03) > 0 ? int(h * 0.03) : 1;
  if (remaining > 0) {
    // The first cell is paid for before the loop, which draws and then tests, so a started cell is
    // drawn whole. With 150 pixels to cover and cells of 24, seven cells are drawn, 168 pixels.
    remaining -= cell;
    int x = (w - tw) / 2;
    const int y = int(band.bottom) + int(h * 0.04);
    unsigned long colour = 0xFF;
    for (;;) {
      Rectangle(vp, x, y, x + cell, y + cell, colour);
      if (remaining < 1) break;
      colour = colour == 0xFF ? 0 : 0xFF;
      remaining -= cell;
      x += cell;
    }
  }
  SetFontAt(vp, 0, GetPropFontSize(15), 0xA1A1A1, VX_TA_RIGHT | VX_TA_BOTTOM);
  AATextOut(vp, int(w * 0.99), int(h * 0.99), m_version.c_str(), -1);
  return 1;
}
