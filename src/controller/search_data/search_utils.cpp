// VXSearchUtils: the shared search view, coordinates as text and back, and
// the POI image table.
#include "controller/search_data/search_utils.h"

#include <cmath>
#include <cstdint>

#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/wide_number.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_doc_walk.h"
#include "gui/xml/layout_document.h"

namespace {

// Turns angles in radians into text, reads typed degrees back into radians, and finds the image
// name of a POI category. Typed text is split into words by parseDegree and summed by DegreesOf;
// the range check is shared between the two. The image table and its set name are kept for the
// whole process, and InitMapPOIImgs has to fill them before GetPOIImgName can find a category. The
// entry points that parse, fill the table or build an image name do their work inside
// VxFailOnNoMemory.
constexpr double kPi = 3.14159265358979323846;
constexpr unsigned kWorkUnits = 255;

// The pointer is borrowed: it is stored and handed back, not deleted here, and is null until
// SetSearchView is called.
VxSearchView*& SearchView() {
  static VxSearchView* view = nullptr;
  return view;
}

struct PoiImages {
  vx_map<VXString, VXString> table;
  VXString set{u"poi_32"};
};

// Allocated once and not freed, so the table reference GetMapPOIImgs returns stays valid; its
// contents still change on a reset or a fill.
PoiImages& Images() {
  static PoiImages* images = new PoiImages();
  return *images;
}

// The letter is chosen before the digits are rounded, so -0.000001 degrees with N and S gives
// "S0.00000".
VXString Signed(double rad, vxchar positive, vxchar negative) {
  VXString text;
  const double deg = rad * 180.0 / kPi;
  text.Format(u"%c%.5f", int(deg >= 0 ? positive : negative), std::fabs(deg));
  return text;
}

// Each part is cut, not rounded, so the minutes cannot reach 60 nor the fraction 100000.
// 10.1234567 degrees gives 10, then 7.407402 minutes, so 7 and 40740: "1007.40740N" with the
// latitude format.
VXString Nmea(double rad, const vxchar* format, vxchar positive, vxchar negative) {
  const double deg = std::fabs(rad * 180.0 / kPi);
  const int d = int(deg);
  const double minutes = (deg - d) * 60.0;
  const int mm = int(minutes);
  const int fraction = int((minutes - mm) * 100000.0);
  VXString text;
  text.Format(format, d, mm, fraction, int(rad >= 0 ? positive : negative));
  return text;
}

// What a hemisphere letter does to the sign: 1 negative, 0 positive, -1 it
// is no letter of this axis.
int HemisphereSign(vxchar c, bool latitude) {
  if (latitude) {
    if (c == u'S' || c == u's' || c == 0x042E || c == 0x044E) return 1;
    if (c == u'N' || c == u'n' || c == 0x0421 || c == 0x0441) return 0;
    return -1;
  }
  if (c == u'W' || c == u'w' || c == 0x0417 || c == 0x0437) return 1;
  if (c == u'E' || c == u'e' || c == 0x0412) return 0;
  return -1;
}

// The word's leading digits as a whole number; a number past 32 bits is
// kept as itself (capped far above any limit), never wrapped into range.
uint64_t WholePart(const VXString& word) {
  uint64_t n = 0;
  for (vxchar c : word) {
    if (c < u'0' || c > u'9') break;
    n = n < (uint64_t(1) << 40) ? n * 10 + uint64_t(c - u'0') : n;
  }
  return n;
}

double RealPart(const VXString& word) { return vxwcstod(word.c_str(), nullptr); }

// The value of one to three words, false when a part is out of range.
bool DegreesOf(const vx_vector<VXString>& words, double limit, double* value) {
  // A single number is not checked against the limit here; parseDegree does that with the finished
  // value.
  if (words.size() == 1) {
    *value = RealPart(words[0]);
    return true;
  }
  // Only the last word may carry a fraction: "55.9 30" reads as 55 degrees and 30 minutes, 55.5.
  const uint64_t degrees = WholePart(words[0]);
  if (double(degrees) > limit) return false;
  if (words.size() == 2) {
    const double minutes = RealPart(words[1]);
    if (!(minutes < 60)) return false;
    *value = double(degrees) + minutes / 60.0;
    return true;
  }
  const uint64_t minutes = WholePart(words[1]);
  const double seconds = RealPart(words[2]);
  if (minutes > 59 || !(seconds < 60)) return false;
  *value = double(degrees) + double(minutes) / 60.0 + seconds / 3600.0;
  return true;
}

}  // namespace

void VXSearchUtils::SetSearchView(VxSearchView* view) { SearchView() = view; }

VxSearchView* VXSearchUtils::GetSearchView() { return SearchView(); }

VXString VXSearchUtils::GetLatStr(double rad) { return Signed(rad, u'N', u'S'); }

VXString VXSearchUtils::GetLonStr(double rad) { return Signed(rad, u'E', u'W'); }

VXString VXSearchUtils::GetLatStrNMEA(double rad) { return Nmea(rad, u"%02d%02d.%05d%c", u'N', u'S'); }

VXString VXSearchUtils::GetLonStrNMEA(double rad) { return Nmea(rad, u"%03d%02d.%05d%c", u'E', u'W'); }

int VXSearchUtils::ParseDegree(const vxchar* text, double* deg, bool latitude) {
  if (!text || !deg) return 0;
  return VxFailOnNoMemory("read typed degrees", [&] { return parseDegree(text, deg, latitude); });
}

int VXSearchUtils::parseDegree(const vxchar* text, double* deg, bool latitude) {
  const double limit = latitude ? 90 : 180;
  VXString work(text);
  if (work.size() > kWorkUnits) work.resize(kWorkUnits);
  bool negative = false;
  // Backwards, so that the leftmost hemisphere letter is the last to speak.
  for (size_t i = work.size(); i-- > 0;) {
    const vxchar c = work[i];
    // Digits and points stay and everything else becomes a space, a comma too: "5,30" reads as 5
    // degrees 30 minutes, 5.5. The words therefore hold no sign, and only a letter can make the
    // result negative.
    if ((c >= u'0' && c <= u'9') || c == u'.') continue;
    // A letter of the other axis is a plain separator: W in a latitude does not touch the sign.
    const int sign = HemisphereSign(c, latitude);
    if (sign >= 0) negative = sign == 1;
    work[i] = u' ';
  }
  vx_vector<VXString> words;
  int pos = 0;
  for (VXString w = work.Tokenize(u" ", pos); !w.empty(); w = work.Tokenize(u" ", pos)) words.push_back(w);
  double value = 0;
  // The sum needs its own check, because "90 30" as a latitude passes the test on whole degrees
  // but comes to 90.5.
  if (words.empty() || words.size() > 3 || !DegreesOf(words, limit, &value) || !(value <= limit)) return 0;
  *deg = negative ? -value : value;
  return 1;
}

// rad is written only on success, so a caller's earlier value survives text that cannot be read.
int VXSearchUtils::GetLatByStr(const VXString& text, double& rad) {
  double deg = 0;
  if (!ParseDegree(text.c_str(), &deg, true)) return 0;
  rad = deg * kPi / 180.0;
  return 1;
}

int VXSearchUtils::GetLonByStr(const VXString& text, double& rad) {
  double deg = 0;
  if (!ParseDegree(text.c_str(), &deg, false)) return 0;
  rad = deg * kPi / 180.0;
  return 1;
}

int VXSearchUtils::InitMapPOIImgs() {
  PoiImages& images = Images();
  // An empty table counts as not yet read, so a list that yielded no named items is read again on
  // the next call.
  if (!images.table.empty()) return 1;
  CLangManager* lm = GetLangManager();
  VXXMLDocument* doc = lm ? lm->GetContainer(u"menu", u"marker") : nullptr;
  if (!doc) return 0;
  // Filled aside and taken whole, so that running out of memory half way
  // leaves the table as it was.
  return VxFailOnNoMemory("read the POI images", [&] {
    vx_map<VXString, VXString> table;
    const bool listed = ForEachMenuChild(doc, VXString(u"\\\\itemlist:name=POI"), u"item", [&](VXXMLDocument* item) {
      const VXString name = item->GetPropertyStr(u"name", u"");
      const VXString image = item->GetPropertyStr(u"image", u"");
      // An item without an image uses its own name as the image; of items with the same name the
      // last one wins.
      if (!name.empty()) table[name] = image.empty() ? name : image;
    });
    if (!listed) return 0;
    const tagRECT r = GetDefRect();
    const int64_t area = int64_t(r.right - r.left) * int64_t(r.bottom - r.top);
    // The area picks the set: 480 by 272 is 130560 and takes "poi_32", 800 by 480 is 384000 and
    // takes "poi_48".
    VXString set(area < 108101 ? u"poi_24" : area < 296101 ? u"poi_32" : area <= 466100 ? u"poi_48" : u"poi_64");
    images.table.swap(table);
    images.set.swap(set);
    return 1;
  });
}

const vx_map<VXString, VXString>& VXSearchUtils::GetMapPOIImgs() { return Images().table; }

void VXSearchUtils::ResetMapPOIImgs() {
  Images().table.clear();
  Images().set = u"poi_32";
}

vxchar* VXSearchUtils::GetPOIImgName(vxchar* out, const vxchar* category) {
  if (!out || !category) return nullptr;
  // Emptied before the lookup, so a failure leaves no earlier name behind; category must therefore
  // not point into out.
  out[0] = 0;
  return VxFailOnNoMemory("name a POI image", [&] { return poiImgName(out, category); }) ? out : nullptr;
}

int VXSearchUtils::poiImgName(vxchar* out, const vxchar* category) {
  const PoiImages& images = Images();
  const auto found = images.table.find(VXString(category));
  if (found == images.table.end()) return 0;
  const VXString& image = found->second;
  VXString name = images.set + u":" + image;
  // The length test keeps the read at the seventh character inside the string. "icons_12" gives
  // mask 12 and, with the set "poi_32", "poi_32:icons_12|mask12"; without a positive number there,
  // no suffix is added.
  if (image.size() >= 7) {
    const int mask = int(vxwcstol(image.c_str() + 6, nullptr, 10));
    if (mask > 0) {
      VXString suffix;
      suffix.Format(u"|mask%d", mask);
      name += suffix;
    }
  }
  // The added one is the terminator, so a name of 255 units is the longest that fits; a longer one
  // is refused, not cut.
  if (name.size() + 1 > kPoiImgNameSize) return 0;
  cStrProc::CopyStrU(out, name.c_str(), int(kPoiImgNameSize * sizeof(vxchar)));
  return 1;
}
