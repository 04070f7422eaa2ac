#include "panels/warnings/warning_pictures.h"

#include "controller/search_data/search_utils.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"

namespace {

const vxchar* const kSpeedKey = u"warn_SPD";

// Program-wide, made on first use and kept to the end.
struct WarnPictures {
  vx_vector<VXString> prefixes;
  vx_map<VXString, VXString> cache;  // key -> picture, kept across fills
  vx_map<VXString, VXString> used;   // published since the last reset
  unsigned slots = 0;                // the most "warn_PICT%d" ever filled
};

WarnPictures& State() {
  static WarnPictures* state = new WarnPictures();
  return *state;
}

VXString Slot(unsigned n) {
  VXString key;
  key.Format(u"warn_PICT%u", n);
  return key;
}

// The picture under a prefix: the prefix goes before the image name and
// before the mask name, after the palette.
VXString Prefixed(const VXString& prefix, const VXString& value) {
  const int colon = value.ReverseFind(u':');
  const VXString palette = value.Left(colon + 1);
  const VXString rest = value.Mid(colon + 1);
  const int bar = rest.ReverseFind(u'|');
  const VXString image = bar < 0 ? rest : rest.Left(bar + 1);
  const VXString mask = bar < 0 ? VXString() : rest.Mid(bar + 1);
  if (image.empty()) return VXString();
  if (mask.empty()) return palette + prefix + image;
  return palette + prefix + image + prefix + mask;
}

// The palette the layouts' images are in now.
VXString CurrentPalette() {
  const VXString current = GetLangManager()->GetString(u"@curpalette", 0, u"");
  return current.empty() ? GetCurPaletteName() : current;
}

// The leading decimal number of text; 0 without one.
long LeadingNumber(const vxchar* text) {
  long n = 0;
  for (; *text >= u'0' && *text <= u'9' && n < 100000000; ++text) n = n * 10 + (*text - u'0');
  return n;
}

bool BuildPicture(const VXString& code, const VXString& palette, VXString& out) {
  const vx_map<VXString, VXString>& images = VXSearchUtils::GetMapPOIImgs();
  auto it = images.find(code);
  if (it == images.end()) return false;
  const VXString& image = it->second;
  out = palette + u":" + image;
  const long mask = image.size() > 6 ? LeadingNumber(image.c_str() + 6) : 0;
  if (mask > 0) {
    VXString suffix;
    suffix.Format(u"|mask%ld", mask);
    out = out + suffix;
  }
  return true;
}

// A speed-limit picture cached for another limit: the three digits after
// "SPD" and one separator differ from the limit's code.
bool OtherLimit(const VXString& cached, const VXString& code) {
  const int i = cached.Find(u"SPD");
  if (i < 0 || int(cached.size()) - i < 7 || code.size() < 6) return false;
  for (int k = 0; k < 3; ++k)
    if (cached[size_t(i + 4 + k)] != code[size_t(3 + k)]) return true;
  return false;
}

// The cached picture is reused unless the palette has changed since it was
// built, or (for the speed limit) it shows another limit.
bool Picture(const VXString& key, const VXString& code, bool speed, VXString& out) {
  WarnPictures& s = State();
  const VXString palette = CurrentPalette();
  auto it = s.cache.find(key);
  if (it != s.cache.end()) {
    const VXString& cached = it->second;
    const bool samePalette = cached.Find((palette + u":").c_str()) == 0;
    if (samePalette && !(speed && OtherLimit(cached, code))) {
      out = cached;
      return true;
    }
  }
  if (!BuildPicture(code, palette, out)) return false;
  s.cache[key] = out;
  return true;
}

void Publish(const VXString& code, bool speed) {
  const VXString key = speed ? VXString(kSpeedKey) : VXString(u"warn_") + code;
  VXString value;
  if (!Picture(key, code, speed, value)) return;
  VX_POIWARNS_AddWarnObj(key.c_str(), value.c_str());
  State().used[key] = value;
}

// The numbered slots: the speed limit first, then the other pictures in
// key order; slots of an earlier, longer fill are emptied.
void NumberSlots() {
  WarnPictures& s = State();
  unsigned count = 0;
  const VXString speed = GetLangManager()->GetString(u"@warn_SPD", 0, u"");
  if (!speed.empty()) VX_POIWARNS_AddWarnObj(Slot(++count).c_str(), speed.c_str());
  for (const auto& picture : s.used)
    if (!(picture.first == kSpeedKey)) VX_POIWARNS_AddWarnObj(Slot(++count).c_str(), picture.second.c_str());
  if (s.slots < count) s.slots = count;
  for (unsigned n = count + 1; n <= s.slots; ++n) VX_POIWARNS_AddWarnObj(Slot(n).c_str(), u"");
}

// Every picture of the last fill is withdrawn under its prefixes too, so
// that no prefixed layout keeps showing an object no longer ahead.
void ResetPictures() {
  WarnPictures& s = State();
  for (const auto& picture : s.used) VX_POIWARNS_AddWarnObj(picture.first.c_str(), u"");
  s.used.clear();
  for (unsigned n = 1; n <= s.slots; ++n) VX_POIWARNS_AddWarnObj(Slot(n).c_str(), u"");
}

void FillFromMap(const VxWarnViewMap& categories) { VX_POIWARNS_FillWarnObjs(&categories); }

// The record's POI kind letter (bits 48-63 of its id) and its zone word.
bool Taken(const VX_WARN_DRAW_OBJ& o) {
  const bool fixed = vxchar(o.id >> 48) == u'F';
  return fixed == (o.zone != 0);
}

}  // namespace

void VX_POIWARNS_AddPrefix(const vxchar* prefix) {
  if (prefix) State().prefixes.push_back(VXString(prefix));
}

void VX_POIWARNS_AddWarnObj(const vxchar* key, const vxchar* value) {
  if (!key || !value) return;
  CLangManager* lm = GetLangManager();
  lm->AddString(key, value);
  const VXString text(value);
  for (const VXString& prefix : State().prefixes)
    lm->AddString((prefix + key).c_str(), Prefixed(prefix, text).c_str());
}

void VX_POIWARNS_FillWarnObjs(const VxWarnViewMap* categories) {
  if (!categories || !InitMapObjImgs()) return;
  for (const auto& category : *categories)
    Publish(VXString(category.second.obj.acron), category.first == VIEW_CAT_SPEED_LIMIT);
  NumberSlots();
}

void VX_POIWARNS_FillWarnObjs(const std::vector<VX_WARN_DRAW_OBJ>* objects) {
  if (!objects || !InitMapObjImgs()) return;
  for (const VX_WARN_DRAW_OBJ& o : *objects) {
    if (!Taken(o)) continue;
    const VXString code(o.acron);
    Publish(code, code.Find(u"SPD") == 0);
  }
}

bool InitMapObjImgs() { return VXSearchUtils::InitMapPOIImgs() != 0; }

void VxRegisterWarnPictures() {
  VxWarnPictureHooks hooks;
  hooks.fill = FillFromMap;
  hooks.reset = ResetPictures;
  VxSetWarnPictureHooks(hooks);
}

void VxResetWarnPictures() {
  WarnPictures& s = State();
  s.prefixes.clear();
  s.cache.clear();
  s.used.clear();
  s.slots = 0;
}
