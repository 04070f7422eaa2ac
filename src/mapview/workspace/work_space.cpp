/*
 * Builds, starts, ticks and tears down the long-lived services that the rest of the engine reaches
 * through one object. The constructor creates the managers, taking makers from the neighbour
 * factories where they are registered. Initialize then opens the resource catalog, the language
 * pack and the fonts, and loads the marker history. The InitPackageManager, InitVoiceManager and
 * InitPaging steps are separate calls and use folders that Initialize stores, so they belong after
 * it. OnTimer drives the main process manager and then the timer listeners.
 */
#include "mapview/workspace/work_space.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>

#include "datafiles/zip_reader.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_printf.h"
#include "foundation/time/local_clock.h"
#include "foundation/time/tick_clock.h"
#include "graphics/text/font_library.h"
#include "mapdata/catalog/work_space_link.h"
#include "mapview/location/location_store.h"
#include "mapview/location/track_recorder.h"
#include "mapview/stores/bmp_container.h"
#include "mapview/stores/markers_store.h"
#include "mapview/stores/trip_computer.h"
#include "mapview/workspace/cat_search_tags.h"
#include "mapview/workspace/device_link.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/command_interface.h"
#include "platform/folders.h"
#include "platform/memory_info.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"

namespace {

// Shared body of the getters below: the pointer is returned and, when out is not null, also
// written there. The work space keeps ownership, so callers must not delete what they get.
template <class T>
T* handOut(T* value, T** out) {
  if (out) *out = value;
  return value;
}

std::string quoted(const vxchar* path) { return "'" + VxPathToSystem(path) + "'"; }

// "'<first>' and '<second>'": the two folders a file was looked for in.
std::string inFolders(const VXString& first, const VXString& second) {
  return quoted(first.c_str()) + " and " + quoted(second.c_str());
}

// What the map catalog asks of the work space.
const VxCatalogWorkSpace kCatalogLink = {
    [](VxWorkSpace* ws) { return ws->GetResources(); },
    [](VxWorkSpace* ws) {
      // Only the first of the two start-up figures, the total, is passed on. It is 0xFFFFFFFF when
      // the constructor could not measure memory.
      unsigned int first = 0, second = 0;
      ws->GetGetAvailableMemoryOnStart(first, second);
      return uint32_t(first);
    },
    [](VxWorkSpace* ws) { return ws->GetLogFolder(); },
};
}  // namespace

// Construction in the stated order; the language pack and the font library
// come with Initialize.
VxWorkSpace::VxWorkSpace() {
  VxSetCatalogWorkSpace(&kCatalogLink);
  VxRegisterRoadComputer();
  // The makers are read once, here, so a factory registered after this constructor has run does
  // not change this work space.
  const VxNeighbourFactories& make = VxGetNeighbourFactories();
  m_resources = new VxResources();
  m_poiBmps = new VxBmpContainer();
  m_pictBmps = new VxBmpContainer();
  // The location store receives this while the managers created below are still null, so its
  // constructor must not rely on them.
  m_location = new VxLocation(this);
  m_packages = make.packages ? make.packages() : new VXPackageManager();
  m_voices = make.voices ? make.voices() : new VXVoiceManager(nullptr);
  m_catTags = new VxCatSearchTags();
  m_history = new VXMarkersStore(u"history");
  m_protHistory = make.protocolHistory ? make.protocolHistory(true) : new IAbstractProtocolHistory();
  m_processes = new VXProcessManager();
  // The main manager must exist first because it is passed in here. The result is then published
  // process-wide, before the paging client is made.
  m_srvProcesses = CreateSrvProtProcessManager(m_processes, true);
  SetSrvProtProcessManager(m_srvProcesses);
  m_paging = make.paging ? make.paging() : new VXPagingClient();
  m_detection = make.detection ? make.detection(this) : new VxMakeDetection(this);
  m_track = new CTrackProc();
  m_resourceManager = new VXResourceManager();
  m_backups = make.backups ? make.backups() : new VXBackupManager();
  VxRegisterWorkSpaceDevLink();
  unsigned total = 0, used = 0;
  // Both figures keep their initial 0xFFFFFFFF when the query fails, and a reported zero is turned
  // into the same value. A total of 0 with 5 used is therefore stored as 0xFFFFFFFF and 5, and
  // readers never see 0.
  if (GetAvailableMemory(&total, &used)) {
    m_memoryAtStart[0] = total ? total : 0xFFFFFFFF;
    m_memoryAtStart[1] = used ? used : 0xFFFFFFFF;
  }
}

// Destruction in the stated order. The font library is released too (no
// other owner frees it, so it leaked at every shutdown).
VxWorkSpace::~VxWorkSpace() {
  VxUnregisterWorkSpaceDevLink();
  delete m_resources;
  delete m_poiBmps;
  delete m_pictBmps;
  delete m_langPack;
  delete m_location;
  delete m_voices;
  delete m_catTags;
  // The process-wide pointer is cleared only if it still refers to this object's manager, so one
  // set by someone else survives. The test has to come before the delete, or the global would be
  // left dangling.
  if (::GetSrvProtProcessManager() == m_srvProcesses) SetSrvProtProcessManager(nullptr);
  delete m_srvProcesses;
  delete m_processes;
  delete m_protHistory;
  // Goes after both process managers, because InitPaging may have registered this client's message
  // provider with the server-protocol one.
  delete m_paging;
  delete m_detection;
  delete m_track;
  delete m_resourceManager;
  delete m_history;
  delete m_backups;
  delete m_packages;
  DeleteFontLibrary(m_fonts);
}

// Only the copies that are there are tried, so a start from the read folder's
// copy traces nothing about the write folder's absent one.
bool VxWorkSpace::openResources() {
  bool tried = false;
  for (const VXString* folder : {&m_writeFolder, &m_readFolder}) {
    const VXString path = *folder + u"Resources.rsr";
    if (VxProbeFile(path.c_str()) == VxFileState::missing) continue;
    tried = true;
    // A copy that exists but fails to initialize does not end the search; the read folder's copy
    // is still tried. Both folders are passed whichever copy is used.
    if (m_resources->Initialize(path.c_str(), m_readFolder.c_str(), m_writeFolder.c_str())) return true;
  }
  if (!tried) trace("'Resources.rsr' is missing from %s", inFolders(m_writeFolder, m_readFolder).c_str());
  return false;
}

// "LangPack<larger>x<smaller>.rsr", then "LangPack.rsr"; the write folder
// before the read folder each time. On failure *why names the first copy
// that would not open, or the names looked for.
bool VxWorkSpace::openLanguagePack(unsigned width, unsigned height, std::string* why) {
  vxchar sized[64];
  // The larger side comes first whatever the orientation: 480 by 800 and 800 by 480 both give
  // "LangPack800x480.rsr".
  vxswprintf(sized, u"LangPack%dx%d.rsr", width > height ? width : height, width > height ? height : width);
  // Names are the outer loop, so a sized pack in the read folder wins over a plain "LangPack.rsr"
  // in the write folder.
  for (const vxchar* name : {static_cast<const vxchar*>(sized), u"LangPack.rsr"})
    for (const VXString* folder : {&m_writeFolder, &m_readFolder}) {
      const VXString path = *folder + name;
      uint64_t size = 0;
      const VxFileState state = VxProbeFile(path.c_str(), &size);
      if (state == VxFileState::missing) continue;
      // Each attempt replaces m_langPack, so a failed one leaves an unopened reader behind until
      // the next attempt or the destructor deletes it.
      if (state == VxFileState::readable && OpenDataReader(path.c_str())) return true;
      if (why->empty())
        *why = quoted(path.c_str()) + (state == VxFileState::readable
                                           ? " is not a readable archive (" + std::to_string(size) + " bytes)"
                                           : " cannot be read");
    }
  if (why->empty())
    *why = quoted(sized) + " and 'LangPack.rsr' are missing from " + inFolders(m_writeFolder, m_readFolder);
  return false;
}

// The read folder's "system.vxf" before the write folder's. The library
// loader traces why a copy is refused; *why names it, or the folders.
bool VxWorkSpace::openFonts(std::string* why) {
  // The folder order is the reverse of the one used for resources and language packs: here the
  // read folder's copy wins.
  for (const VXString* folder : {&m_readFolder, &m_writeFolder}) {
    const VXString path = *folder + u"system.vxf";
    if (VxProbeFile(path.c_str()) == VxFileState::missing) continue;
    m_fonts = LoadFontLibrary(path.c_str());
    if (m_fonts) return true;
    if (why->empty()) *why = quoted(path.c_str()) + " " + VxFileProblem(path.c_str());
  }
  if (why->empty()) *why = "'system.vxf' is missing from " + inFolders(m_readFolder, m_writeFolder);
  return false;
}

// Returns 1 only when resources, language pack and fonts have all opened, tried in that order. A
// history that does not load, or an absent "GeneralPOI" dictionary, does not fail the start. File
// names are appended directly to the folders, so a non-empty folder must end with a separator; a
// null folder becomes an empty string.
int VxWorkSpace::Initialize(const vxchar* readFolder, const vxchar* writeFolder, const vxchar* logFolder,
                            unsigned int width, unsigned int height, double) {
  try {
    m_readFolder = readFolder ? readFolder : u"";
    m_writeFolder = writeFolder ? writeFolder : u"";
    m_logFolder = logFolder ? logFolder : u"";
    LogMemory("VxWorkSpace", "Init start");
    if (!openResources()) return 0;
    std::string why;
    if (!openLanguagePack(width, height, &why)) {
      TraceTimeS("Lang pack is not initialized: %s", why.c_str());
      return 0;
    }
    if (!openFonts(&why)) {
      TraceTimeS("System.vxf fonts are not initialized: %s", why.c_str());
      return 0;
    }
    // Runs only after the required files have opened, so an earlier failure leaves m_historyLoaded
    // false and SaveState will not write the history.
    InitHistory(m_writeFolder.c_str());
    VxDictionary* poi = nullptr;
    if (m_resources->GetDictionary(u"GeneralPOI", &poi) && poi) {
      m_catTags->Initialize(poi);
      m_catTags->ProcessCatTags();
    }
    LogMemory("VxWorkSpace", "Init stop");
    return 1;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
}

VxResources* VxWorkSpace::GetResources(VxResources** out) { return handOut(m_resources, out); }
VxBmpContainer* VxWorkSpace::GetPoiBmpContainer(VxBmpContainer** out) { return handOut(m_poiBmps, out); }
VxBmpContainer* VxWorkSpace::GetPictBmpContainer(VxBmpContainer** out) { return handOut(m_pictBmps, out); }
VxDataReader* VxWorkSpace::GetLangPackReader(VxDataReader** out) { return handOut(m_langPack, out); }
VxLocation* VxWorkSpace::GetLocation(VxLocation** out) { return handOut(m_location, out); }
VXPackageManager* VxWorkSpace::GetPackageManager(VXPackageManager** out) { return handOut(m_packages, out); }
VXVoiceManager* VxWorkSpace::GetVoiceManager(VXVoiceManager** out) { return handOut(m_voices, out); }
VxCatSearchTags* VxWorkSpace::GetCatSearchTags(VxCatSearchTags** out) { return handOut(m_catTags, out); }
VXMarkersStore* VxWorkSpace::GetMarkersHistory(VXMarkersStore** out) { return handOut(m_history, out); }
VXPagingClient* VxWorkSpace::GetPagingClient(VXPagingClient** out) { return handOut(m_paging, out); }
VxMakeDetection* VxWorkSpace::GetMakeDetection(VxMakeDetection** out) { return handOut(m_detection, out); }
CTrackProc* VxWorkSpace::GetTrackProc(CTrackProc** out) { return handOut(m_track, out); }
VXResourceManager* VxWorkSpace::GetResourceManager(VXResourceManager** out) {
  return handOut(m_resourceManager, out);
}
VXBackupManager* VxWorkSpace::GetBackupManager(VXBackupManager** out) { return handOut(m_backups, out); }
IAbstractProtocolHistory* VxWorkSpace::GetSrvProtHistory(IAbstractProtocolHistory** out) {
  return handOut(m_protHistory, out);
}
VXProcessManager* VxWorkSpace::GetSrvProtProcessManager(VXProcessManager** out) {
  return handOut(m_srvProcesses, out);
}

// Does not use handOut because the two pointers differ. A caller that needs the main manager must
// pass out; the overload without arguments yields the server-protocol one.
VXProcessManager* VxWorkSpace::GetProcessManager(VXProcessManager** out) {
  if (out) *out = m_processes;
  return m_srvProcesses;
}

// These overloads serve the platform interface. The versions taking a pointer have no default
// argument for out, which keeps a call with no arguments unambiguous.
IVxLocationStore* VxWorkSpace::GetLocation() { return m_location; }
IVxTrackStore* VxWorkSpace::GetTrackProc() { return m_track; }

void* VxWorkSpace::GetHandleZipLangPack() { return m_langPack ? m_langPack->GetHandle() : nullptr; }

void VxWorkSpace::GetGetAvailableMemoryOnStart(unsigned int& a, unsigned int& b) const {
  a = m_memoryAtStart[0];
  b = m_memoryAtStart[1];
}

// Processes run before the listeners. The clock is read again afterwards, so the stored tick
// includes the time the processes took, and every listener in this round gets that same value.
void VxWorkSpace::OnTimer() {
  m_processes->TimerFunc(VXGetTickCount());
  m_lastTimerTick = VXGetTickCount();
  unsigned cursor = 0;
  while (VxDelegate* d = m_timerListeners.GetNextListener(&cursor))
    static_cast<VxTimerNotifier*>(d)->OnClientTimer(m_lastTimerTick);
}

// Viewport listeners live in the cListeners base, apart from m_timerListeners. The cast is
// unchecked, so only VxViewPortListener objects may be added to the base list.
void VxWorkSpace::ViewPortAltered(void* viewport) {
  unsigned cursor = 0;
  while (VxDelegate* d = GetNextListener(&cursor)) static_cast<VxViewPortListener*>(d)->OnViewPortAltered(viewport);
}

void VxWorkSpace::AddTimerListener(VxTimerNotifier* listener) { m_timerListeners.AddListener(listener); }
void VxWorkSpace::RemoveTimerListener(VxTimerNotifier* listener) { m_timerListeners.RemoveListener(listener); }

// The reader stays in place even when it could not open the archive.
int VxWorkSpace::OpenDataReader(const vxchar* path) {
  // Any reader or archive handle obtained earlier becomes invalid here. The member is set to null
  // before the allocation so that, if new throws, the destructor does not delete the old reader
  // twice.
  delete m_langPack;
  m_langPack = nullptr;
  m_langPack = new VxDataReaderZip();
  return path && m_langPack->Open(path) ? 1 : 0;
}

// A null folder changes nothing, including the flag. Otherwise the flag takes the result of this
// load, and SaveState depends on it.
void VxWorkSpace::InitHistory(const vxchar* folder) {
  if (!folder) return;
  m_history->SetFolder(folder);
  m_historyLoaded = m_history->Load();
}

void VxWorkSpace::InitVoiceManager(const vxchar* voiceFolder) {
  if (!voiceFolder) return;
  m_voices->SetLanguage(GetCommandProcessor()->GetLanguage());
  m_voices->SetCurVoicePackName(u"default");
  m_voices->SetFolder(voiceFolder);
  // Comes last, once language, pack name and folder are set, and is handed the package manager in
  // its present state.
  m_voices->MakeVoicePackList(m_packages);
}

// The argument only says whether to run; the packages of voices are found in
// the voice folder and, when it is another one, the writable voice folder.
void VxWorkSpace::InitPackageManager(const vxchar* any) {
  if (!any) return;
  const VXString list = m_writeFolder + u"packages.dat";
  // The saved list is loaded first, the scans then run on top of it, and the result is written
  // back to the same file.
  m_packages->Load(list.c_str());
  m_packages->ScanFolder(m_writeFolder.c_str());
  vxchar voices[VX_PATH_UNITS], writeVoices[VX_PATH_UNITS];
  AddVoiceFolder(voices, u"/");
  AddWriteVoiceFolder(writeVoices, u"/");
  m_packages->ScanResources(voices);
  if (VXString(writeVoices) != VXString(voices)) m_packages->ScanResources(writeVoices);
  m_packages->Save(list.c_str());
}

// The results of the loads are ignored, so an absent file does not stop the set-up. The provider
// is optional: the least client returns null and no protocol is added.
void VxWorkSpace::InitPaging(const char* identifier, int interval) {
  m_paging->Init(identifier, interval, nullptr);
  m_paging->LoadMessageHistory((m_writeFolder + u"messhistory.txt").c_str());
  m_paging->LoadProfile((m_writeFolder + u"profile.dat").c_str());
  m_paging->LoadAlarmZones((m_writeFolder + u"zones.dat").c_str());
  m_paging->LoadOperators();
  if (IAbstractProcessManager* provider = m_paging->GetMessProvider()) m_srvProcesses->AddProtocol(1, provider, 0.0);
  m_paging->SendGetMonObjectList(0xFFFFFFFF);
}

// Saves only what was loaded: a history that was never read (a failed or
// unfinished start-up) must not overwrite the user's file with an empty one.
void VxWorkSpace::SaveState() {
  m_resources->SaveState();
  if (m_historyLoaded) m_history->Save();
}

// Writes nothing while the log folder is empty, which includes the time before Initialize sets it.
// The file is opened and closed for each line, and a line is dropped silently if it cannot be
// opened.
void VxWorkSpace::traceLine(const char* file, bool withTime, const char* format, va_list args) {
  if (m_logFolder.empty() || !format) return;
  char line[1024];
  int n = 0;
  if (withTime) {
    int y, mo, d, h, mi, s;
    jGetCurrentTime(&y, &mo, &d, &h, &mi, &s);
    n = std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d ", y, mo, d, h, mi);
  }
  // Text that does not fit is cut, with the terminator kept. With a four-digit year the time
  // prefix takes 17 characters, leaving 1006 of the 1023 usable ones for the message.
  std::vsnprintf(line + n, sizeof line - size_t(n), format, args);
  vxchar name[32];
  // Widens the name unit by unit and copies the terminator before stopping. The buffer limits file
  // to 31 characters.
  for (int i = 0; (name[i] = vxchar(file[i])) != 0; ++i) {
  }
  // Binary append keeps earlier lines and writes the explicit "\r\n" below unchanged.
  FILE* f = vxwfopen((m_logFolder + name).c_str(), u"ab");
  if (!f) return;
  std::fprintf(f, "%s\r\n", line);
  std::fclose(f);
}

void VxWorkSpace::TraceTimeS(const char* format, ...) {
  va_list args;
  va_start(args, format);
  traceLine("VxTrace.txt", true, format, args);
  va_end(args);
}

void VxWorkSpace::TraceS(const char* format, ...) {
  va_list args;
  va_start(args, format);
  traceLine("trace.txt", false, format, args);
  va_end(args);
}
