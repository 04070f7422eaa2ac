// The language pack brought into the interface at start-up and after a
// screen-size change, and taken down at shutdown; the angle codec of the
// search pages.
#include "gui/language/lang_pack_loader.h"

#include <cmath>

#include "gui/base/cell_class.h"
#include "gui/context/ui_context.h"
#include "gui/dialogs/layout_dialog.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"
#include "gui/xml/lang_pack_archive.h"
#include "platform/command_interface.h"
#include "search/engine/t9_index.h"
#include "unzip.h"

namespace {

void (*g_panelFinit)() = nullptr;

// The archive reader fills a buffer of this size: a longer name comes back
// cut and could then name another entry.
constexpr unsigned kNameBuffer = 256;
constexpr double kCodesPerDegree = 36000.0;

// An entry name taken apart at its last "/" and its last "." after it.
struct EntryName {
  VXString folder;
  VXString base;
  VXString ext;
};

EntryName Split(const VXString& name) {
  EntryName parts;
  const int slash = name.ReverseFind(u'/');
  parts.folder = slash >= 0 ? name.Left(slash) : name;
  const VXString file = name.Mid(slash + 1);
  const int dot = file.ReverseFind(u'.');
  parts.base = dot >= 0 ? file.Left(dot) : file;
  parts.ext = dot >= 0 ? file.Mid(dot + 1) : VXString();
  return parts;
}

bool StartsNoCase(const VXString& text, const vxchar* prefix) {
  const VXString head(prefix);
  return text.size() >= head.size() && text.Left(static_cast<int>(head.size())).CompareNoCase(prefix) == 0;
}

// A "day" folder other than the screen's scale palette.
bool OtherScale(const VXString& folder, const VXString& palette) {
  return folder.size() > 2 && StartsNoCase(folder, u"day") && folder.CompareNoCase(palette.c_str()) != 0;
}

void LoadDocument(const VXString& entry) {
  GetLangManager()->InitFromXMLFile((GetLangPackPath() + entry).c_str(), false);
}

void RegisterBitmap(const EntryName& parts, unz_file_pos& pos) {
  VXString name = parts.base;
  const int mask = name.ReverseFind(u"_mask");
  if (mask >= 0) name = name.Left(mask);
  if (parts.folder.CompareNoCase(u"general") != 0) name = parts.folder + u":" + name;
  if (mask >= 0) GetImageContainer()->AddImageMask(name.c_str(), pos);
  else GetImageContainer()->AddImageInfo(name.c_str(), pos);
}

// The current entry's name widened; false for one the loader must pass
// over: cut by the buffer, or holding the backslash the document loader
// splits paths at (either would make it stand for another entry).
bool CurrentName(unzFile zip, VXString* name, unz_file_pos* pos) {
  char raw[kNameBuffer];
  unz_file_info info;
  if (unzGetCurrentFileInfo(zip, &info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  if (info.size_filename >= kNameBuffer || unzGetFilePos(zip, pos) != UNZ_OK) return false;
  name->clear();
  name->Assign(raw);
  return name->Find(u'\\') < 0;
}

// What one pass over the archive found of the layouts documents.
struct LayoutsChoice {
  VXString wanted;
  bool exactLoaded = false;
  VXString fallback;
};

void TakeEntry(const VXString& name, unz_file_pos& pos, const VXString& palette, LayoutsChoice* layouts) {
  if (name.size() <= 4 || name.back() == u'/') return;
  const EntryName parts = Split(name);
  if (OtherScale(parts.folder, palette)) return;
  if (parts.ext.CompareNoCase(u"bmp") == 0) return RegisterBitmap(parts, pos);
  if (parts.ext.CompareNoCase(u"xml") != 0) return;
  if (!StartsNoCase(parts.base, u"layouts")) return LoadDocument(name);
  if (parts.base.CompareNoCase(layouts->wanted.c_str()) == 0) {
    LoadDocument(name);
    layouts->exactLoaded = true;
  } else if (parts.base == VXString(u"layouts")) {
    layouts->fallback = name;
  }
}

bool FallbackPresent(unzFile zip, const VXString& entry) {
  const std::string raw = entry.GetAString();
  unz_file_info info;
  return unzLocateFile(zip, raw.c_str(), 0) == UNZ_OK &&
         unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
}

// The current code page when the pack offers it, else 1251, else the
// pack's first language; 0 for a pack without languages.
unsigned ChooseLanguage(const CLangManager& lm) {
  const vx_vector<SLangNameInfo>& list = lm.Languages();
  if (list.empty()) return 0;
  for (unsigned wanted : {lm.GetDefaultCP(), 1251u})
    for (const SLangNameInfo& info : list)
      if (info.codePage == wanted) return wanted;
  return list.front().codePage;
}

}  // namespace

VXString GetCurLayoutName() {
  if (GetCommandProcessor()->GetInterfaceView() != 0) return VXString(u"layouts");
  const tagRECT r = GetDefRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  VXString name;
  name.Format(u"layouts%dx%d", w > h ? w : h, w > h ? h : w);
  return name;
}

int InitLanguagePacks() {
  const VXString palette = GetCurPaletteName();
  unzFile zip = static_cast<unzFile>(LangPackZipOpen());
  if (zip == nullptr) return 0;
  LayoutsChoice layouts;
  layouts.wanted = GetCurLayoutName();
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    VXString name;
    unz_file_pos pos;
    if (CurrentName(zip, &name, &pos)) TakeEntry(name, pos, palette, &layouts);
  }
  if (!layouts.exactLoaded && !layouts.fallback.empty() && FallbackPresent(zip, layouts.fallback))
    LoadDocument(layouts.fallback);
  CLangManager* lm = GetLangManager();
  if (const unsigned cp = ChooseLanguage(*lm)) {
    lm->SetDefaultCP(cp);
    GetCommandProcessor()->SetLanguage(static_cast<int>(cp));
  }
  return 1;
}

int InitFSearch() {
  GetLangManager()->ResetManager();
  GetT9Index().ResetIndex();
  GetLangManager()->SetDefaultCP(GetLanguage());
  if (!InitLanguagePacks()) return 0;
  VXUIContext::RegisterKeyboards();
  return 1;
}

int FinitFSearch() {
  GetImageContainer()->ClearImageInfo();
  GetLangManager()->ResetManager();
  GetT9Index().ResetIndex();
  if (g_panelFinit != nullptr) g_panelFinit();
  return 1;
}

int ReloadLanguagePacks() {
  CLayoutCellClass::ClearClassMap();
  GetImageContainer()->ClearImageInfo();
  CLayoutDialog::ClearPageMap();
  CLangManager* lm = GetLangManager();
  lm->ResetAllDocs();
  lm->ResetManager();
  lm->SetDefaultCP(GetLanguage());
  return InitLanguagePacks();
}

void VxSetPanelStateFinit(void (*finit)()) { g_panelFinit = finit; }

uint32_t PoiS_Deg2Uint(double degrees) {
  if (std::isnan(degrees) || std::isinf(degrees)) return 0;
  double turn = std::fmod(degrees, 360.0);
  if (turn < 0) turn += 360.0;
  // A tiny negative angle rounds up to a whole turn, which is 0.
  if (turn >= 360.0) turn = 0;
  return static_cast<uint32_t>(turn * kCodesPerDegree);
}

double PoiS_Uint2Deg(uint32_t code) {
  const double degrees = code / kCodesPerDegree;
  return degrees > 180.0 ? degrees - 360.0 : degrees;
}
