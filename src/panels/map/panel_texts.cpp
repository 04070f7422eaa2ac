// The panels' shared route texts and status images, and the named-image copy
// and composition through the scratch viewport.
#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "foundation/time/local_clock.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/bitmaps/bitmap_draw.h"
#include "graphics/bitmaps/bitmap_memory.h"
#include "graphics/viewport/viewport.h"
#include "gui/dialogs/dialog.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"
#include "panels/map/panel_base.h"
#include "platform/command_interface.h"

namespace {

// The "@" marks a key for the language manager's lookup; a null name gives just "@".
VXString At(const vxchar* name) { return VXString(u"@") + (name ? name : u""); }
VXString Str(const vxchar* text) { return text ? VXString(text) : VXString(); }

struct LocalStamp {
  int year, month, day, hour, minute, second;
};
// Expects seconds that are already local time, as getLocalTime gives them.
LocalStamp LocalAt(int64_t seconds) {
  LocalStamp t{};
  GetCurrentDeviceTime(seconds, &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
  return t;
}

// Time, arrival date and time, distance of one route point.
void PointTexts(VXPanelState& s, int metres, int seconds, bool distanceWithoutTime) {
  // Zero seconds means that no time is known: dashes replace the duration and the arrival is
  // emptied. The distance survives only with distanceWithoutTime, which SetMainRouteParams sets
  // for the finish and not for a point on the way.
  if (seconds == 0) {
    s.timeToPoint = u"--:--'";
    s.arrivalDate.clear();
    s.arrivalTime.clear();
    if (!distanceWithoutTime) {
      s.distValue.clear();
      s.distUnit.clear();
      return;
    }
  } else {
    // Adding before the conversion lets a trip past midnight show the next day's date.
    const LocalStamp t = LocalAt(getLocalTime() + seconds);
    // Hours and minutes, with the seconds cut off: 3725 seconds give 1:02'.
    s.timeToPoint.Format(u"%d:%02d'", seconds / 3600, (seconds / 60) % 60);
    s.arrivalDate.Format(u"%02d.%02d.%02d", t.day, t.month, t.year % 100);
    s.arrivalTime.Format(u"%d:%02d", t.hour, t.minute);
  }
  VXPanel::GenerateDistStrings(metres, s.distValue, s.distUnit);
}

VXString GpsImage(double hdop) {
  int level = 4;
  if (hdop <= -2) level = 6;
  else if (hdop < -1) level = 5;
  else if (hdop < 0) level = 4;
  else if (hdop < 2) level = 1;
  else if (hdop < 6) level = 2;
  else if (hdop < 10) level = 3;
  VXString name;
  name.Format(u"navPanel_GPS_%d", level);
  return name;
}

// Only ever raises the flag. CopyIfChanged lowers it, so a change is not lost when several updates
// come before one draw.
void Compare(const VXString& computed, VXString& current, bool& changed) {
  if (current.CompareNoCase(computed.c_str()) == 0) return;
  current = computed;
  changed = true;
}

VXString Numbered(const vxchar* format, int n) {
  VXString name;
  name.Format(format, n);
  return name;
}

// The cell and image prefixes let panels share this code with cells and pictures of their own. The
// flag is cleared whatever ChangeBMP returns, so a copy is tried once per change.
void CopyIfChanged(const vxchar* cell, VXString& image, bool& changed, const VXString& cellPrefix,
                   const VXString& imagePrefix) {
  if (!changed) return;
  VXPanel::ChangeBMP((cellPrefix + cell).c_str(), (imagePrefix + image).c_str(), nullptr, false);
  changed = false;
}

// One overlay entry: image, mask and flip mode.
struct Overlay {
  VXString entry;
  VXBmp* image;
};
VXBmp* LookUpOverlay(const VXString& entry, bool flips) {
  VXString body = entry;
  unsigned mode = 0;
  // The suffix has 9 characters, so a length of 10 leaves at least one for the image name.
  if (flips && int(body.size()) >= 10) {
    const VXString tail = body.Right(9);
    if (tail.CompareNoCase(u"_flip_hor") == 0) mode = 1;
    else if (tail.CompareNoCase(u"_flip_ver") == 0) mode = 2;
    if (mode != 0) body = body.Left(int(body.size()) - 9);
  }
  // The flip suffix is already gone, so it cannot end up in the mask: "a|b_flip_hor" gives image
  // "a", mask "b" and mode 1.
  const int bar = body.Find(u'|');
  const VXString image = bar < 0 ? body : body.Left(bar);
  const VXString mask = bar < 0 ? VXString() : body.Mid(bar + 1);
  VXString name;
  FormatImageName(image.c_str(), name);
  return GetImageContainer()->GetMenuItemImage2(name.c_str(), bar < 0 ? nullptr : mask.c_str(), mode);
}

// An entry can be found and still hold no bitmap; both cases count as missing.
bool Drawable(VXBmp* image) { return image != nullptr && image->m_bmp != nullptr; }

}  // namespace

// Builds the image container's key from palette and translated name, so one name can lead to a
// different picture in each palette. A null name leaves out unchanged.
void FormatImageName(const vxchar* name, VXString& out) {
  if (name == nullptr) return;
  out.Format(u"%s:%s", GetCurPaletteName().c_str(), GetLangManager()->GetString(At(name).c_str()).c_str());
}

bool VXPanel::CheckCreateViewport(int width, int height) {
  // A viewport that is large enough is reused. If either side is too small it is replaced by one
  // of exactly the size asked for: holding 100x50, a request for 80x60 gives 80x60.
  if (s_vpTmp != nullptr && s_vpTmp->width >= width && s_vpTmp->height >= height) return true;
  if (s_vpTmp != nullptr) DeleteViewport(s_vpTmp);
  s_vpTmp = CreateViewport(VXDialog::m_flib, width, height);
  return s_vpTmp != nullptr;
}

// Copies the top left part of the scratch viewport into a new 16-bit bitmap that the caller takes
// over. Returns null for a negative size or failed memory.
BMP* VXPanel::CreateBMPFromVP(const vxchar* name, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  BMP* bmp = CreateBmp();
  if (bmp == nullptr) return nullptr;
  const vxchar* text = name ? name : u"";
  size_t n = 0;
  // Longer names are cut to 127 characters, leaving room for the terminator.
  for (; n < 127 && text[n] != 0; ++n) bmp->name[n] = text[n];
  bmp->name[n] = 0;
  bmp->width = width;
  bmp->height = height;
  bmp->bitCount = 16;
  // Rows are rounded up to 4 bytes: a width of 5 needs 10 bytes and takes 12.
  bmp->bytesPerLine = (width * 2 + 3) & ~3;
  // Takes the viewport's colour layout, since its pixels are copied unconverted; without a
  // viewport 5-6-5 is used.
  bmp->blueMask = s_vpTmp ? s_vpTmp->blueMask : 0x001F;
  bmp->greenMask = s_vpTmp ? s_vpTmp->greenMask : 0x07E0;
  bmp->redMask = s_vpTmp ? s_vpTmp->redMask : 0xF800;
  const size_t bytes = size_t(height) * size_t(bmp->bytesPerLine);
  // An empty bitmap still asks for one byte, so null can only mean that memory ran out.
  bmp->pixels = static_cast<uint8_t*>(vx_malloc(bytes ? bytes : 1));
  if (bmp->pixels == nullptr) {
    DeleteBmp(bmp);
    return nullptr;
  }
  std::memset(bmp->pixels, 0, bytes);
  // If the viewport does not cover the size, nothing is read from it and the bitmap stays zeroed.
  const bool covered = s_vpTmp && s_vpTmp->width >= width && s_vpTmp->height >= height;
  // Copied row by row because the viewport's stride can differ from the bitmap's.
  for (int y = 0; covered && y < height; ++y)
    std::memcpy(bmp->pixels + size_t(y) * bmp->bytesPerLine, s_vpTmp->pixels + size_t(y) * s_vpTmp->rowStride,
                size_t(width) * 2);
  return bmp;
}

bool VXPanel::ChangeBMP(const vxchar* target, const vxchar* base, vx_vector<VXString>* overlays, bool flips) {
  CImageContainer* images = GetImageContainer();
  // A base without an overlay list is a plain copy under the target's key and needs no scratch
  // viewport.
  if (overlays == nullptr && base != nullptr) {
    VXString source;
    FormatImageName(base, source);
    VXBmp* found = images->GetMenuItemImage(source.c_str(), nullptr, nullptr, false);
    const VXString key = GetLangManager()->GetString(At(target).c_str());
    if (!Drawable(found)) {
      // A missing source is not a failure: the target gets a null image and the result is true.
      images->AddImageInfo(key.c_str(), static_cast<VXBmp*>(nullptr));
      return true;
    }
    // The target needs a bitmap of its own, because the source is released below. Once handed to
    // PutCachedBmp the copy must not be deleted here; only the failed copy is.
    VXBmp* copy = new VXBmp();
    if (!CopyBmp(&copy->m_bmp, found->m_bmp)) {
      delete copy;
      images->AddImageInfo(key.c_str(), static_cast<VXBmp*>(nullptr));
      return true;
    }
    images->AddImageInfo(key.c_str(), images->PutCachedBmp(copy, key.c_str()));
    images->RemoveMenuItemImage(source.c_str(), nullptr, nullptr, false);
    return true;
  }
  // Every image is found first so that the scratch viewport covers the
  // largest width and height before anything is drawn into it.
  VXString baseName;
  VXBmp* baseImage = nullptr;
  if (base != nullptr) {
    FormatImageName(base, baseName);
    baseImage = images->GetMenuItemImage(baseName.c_str(), nullptr, nullptr, false);
    if (!Drawable(baseImage)) baseImage = nullptr;
  }
  vx_vector<Overlay> found;
  int width = baseImage ? baseImage->m_bmp->width : 0;
  int height = baseImage ? baseImage->m_bmp->height : 0;
  // A null list acts as an empty one.
  for (const VXString& entry : overlays ? *overlays : vx_vector<VXString>()) {
    VXBmp* image = LookUpOverlay(entry, flips);
    // An overlay that cannot be drawn is left out and the others are still composed.
    if (!Drawable(image)) continue;
    found.push_back({entry, image});
    // Width and height grow separately: a 40x20 base with a 30x32 overlay gives 40x32.
    width = std::max<int>(width, image->m_bmp->width);
    height = std::max<int>(height, image->m_bmp->height);
  }
  // With nothing to draw both sizes are 0; the viewport is left alone and an empty bitmap is
  // registered for the target.
  if ((width > 0 && height > 0) && !CheckCreateViewport(width, height)) return false;
  if (baseImage) {
    // The base goes first and the overlays follow in list order, so later ones cover earlier ones.
    // All start at the top left corner.
    DrawR5G6B5BmpDirectly(s_vpTmp, 0, 0, baseImage->m_bmp);
    images->RemoveMenuItemImage(baseName.c_str(), nullptr, nullptr, false);
  }
  const VXString palette = GetCurPaletteName();
  for (const Overlay& o : found) {
    DrawBmp(s_vpTmp, 0, 0, o.image->m_bmp);
    images->RemoveMenuItemImage((palette + u":" + o.entry).c_str(), nullptr, nullptr, false);
  }
  BMP* bmp = CreateBMPFromVP(target, width, height);
  if (bmp == nullptr) return false;
  images->AddImageInfo(GetLangManager()->GetString(target).c_str(), bmp);
  return true;
}

void VXPanel::GenerateDistStrings(int metres, VXString& value, VXString& unit) {
  if (metres < 0) {
    value.clear();
    unit.clear();
  } else if (metres < 1000) {
    value.Format(u"%d", metres);
    unit = u"@navPanel_txt_M";
  } else if (metres < 10000) {
    // One decimal, cut and not rounded: 9950 metres give 9.9. From 10000 the decimal is dropped,
    // so 12700 give 12.
    value.Format(u"%d.%d", int(metres * 0.001), int(metres * 0.01) % 10);
    unit = u"@navPanel_txt_KM";
  } else {
    value.Format(u"%d", metres / 1000);
    unit = u"@navPanel_txt_KM";
  }
}

void VXPanel::SetMainRouteParams(int distToFinish, double speed, int timeToFinish, bool showSpeed, int distToPoint,
                                 int timeToPoint) {
  if (m_pState == nullptr) return;
  VXPanelState& s = *m_pState;
  VXString flag;
  // A point with the finish's distance and time is shown as the finish, even in mode 1. A mode
  // other than 0 and 1 empties the flag name and leaves the earlier texts.
  if (s.mode == 0 || (distToPoint == distToFinish && timeToPoint == timeToFinish)) {
    flag = u"navPanel_pointFlag_finish";
    PointTexts(s, distToFinish, timeToFinish, true);
  } else if (s.mode == 1) {
    flag = u"navPanel_pointFlag_sbr";
    PointTexts(s, distToPoint, timeToPoint, false);
  }
  if (s.pointFlagImage.CompareNoCase(flag.c_str()) != 0) {
    s.pointFlagImage = flag;
    // Remembered until ProcessMainRouteParams copies the picture, so an unchanged flag costs no
    // copy.
    s.pointFlagChanged = true;
  }
  if (!showSpeed || speed < 0) {
    s.speedValue.clear();
    s.speedUnit.clear();
  } else {
    // Rounds to the nearest whole number: 49.6 shows 50.
    s.speedValue.Format(u"%d", int(speed + 0.5));
    s.speedUnit = u"@navPanel_txt_KMH";
  }
}

// Second half of SetMainRouteParams: the flag picture is copied only after a change, while the
// texts are published on every call. The prefixes may be null.
void VXPanel::ProcessMainRouteParams(const vxchar* cellPrefix, const vxchar* imagePrefix) {
  if (m_pState == nullptr) return;
  VXPanelState& s = *m_pState;
  if (s.pointFlagChanged) {
    ChangeBMP((Str(cellPrefix) + u"navPanel_pointflag").c_str(), (Str(imagePrefix) + s.pointFlagImage).c_str(),
              nullptr, false);
    s.pointFlagChanged = false;
  }
  CLangManager* lang = GetLangManager();
  lang->AddString(u"navPanel_txt_time2fin", s.timeToPoint.c_str());
  lang->AddString(u"navPanel_txt_dist2fin", s.distValue.c_str());
  lang->AddString(u"navPanel_txt_dist2fin_dim", s.distUnit.c_str());
  lang->AddString(u"navPanel_txt_speed", s.speedValue.c_str());
  lang->AddString(u"navPanel_txt_speed_dim", s.speedUnit.c_str());
  lang->AddString(u"navPanel_txt_date_fin", s.arrivalDate.c_str());
  lang->AddString(u"navPanel_txt_time_fin", s.arrivalTime.c_str());
}

void VXPanel::SetMainDispParams(int routeType, double hdop, int jamLevel, int batteryLevel, int gsmLevel,
                                VXString& routeTypeImage, bool& routeTypeChanged, VXString& gpsImage,
                                bool& gpsChanged, VXString& jamsImage, bool& jamsChanged, VXString& batteryImage,
                                bool& batteryChanged, VXString& gsmImage, bool& gsmChanged) {
  // Types 0 to 4 become images 1 to 5; anything else, such as -1 or 5, gets image 0.
  const int type = routeType >= 0 && routeType <= 4 ? routeType + 1 : 0;
  // Names and flags belong to the caller, so each caller keeps track of its own changes.
  Compare(Numbered(u"navPanel_routetype_%d", type), routeTypeImage, routeTypeChanged);
  Compare(GpsImage(hdop), gpsImage, gpsChanged);
  Compare(Numbered(u"navPanel_jams_%d", jamLevel), jamsImage, jamsChanged);
  Compare(Numbered(u"navPanel_battery_%d", batteryLevel), batteryImage, batteryChanged);
  Compare(Numbered(u"navPanel_GSM_%d", gsmLevel), gsmImage, gsmChanged);
}

void VXPanel::ProcessMainDispParams(VXString& routeTypeImage, bool& routeTypeChanged, VXString& gpsImage,
                                    bool& gpsChanged, VXString& jamsImage, bool& jamsChanged,
                                    VXString& batteryImage, bool& batteryChanged, VXString& gsmImage,
                                    bool& gsmChanged, const vxchar* cellPrefix, const vxchar* imagePrefix) {
  const VXString cells = Str(cellPrefix), prefix = Str(imagePrefix);
  CopyIfChanged(u"navPanel_jams", jamsImage, jamsChanged, cells, prefix);
  CopyIfChanged(u"navPanel_GPS", gpsImage, gpsChanged, cells, prefix);
  CopyIfChanged(u"navPanel_routetype", routeTypeImage, routeTypeChanged, cells, prefix);
  CopyIfChanged(u"navPanel_battery", batteryImage, batteryChanged, cells, prefix);
  CopyIfChanged(u"navPanel_GSM", gsmImage, gsmChanged, cells, prefix);
  // The clock is read on every call, so time and date stay current even when no image changed.
  const LocalStamp t = LocalAt(getLocalTime());
  VXString time, date;
  time.Format(u"%02d:%02d", t.hour, t.minute);
  date.Format(u"%02d.%02d.%02d", t.day, t.month, t.year % 100);
  CLangManager* lang = GetLangManager();
  lang->AddString(u"menu_txt_time", time.c_str());
  lang->AddString(u"menu_txt_date", date.c_str());
  CVxCommand* controller = GetCommandProcessor();
  // Without a command processor the start menu choice shows as unselected.
  lang->AddString(u"pan_show_start_menu", controller && controller->GetStartMenu() ? u"@selected" : u"@unselected");
}
