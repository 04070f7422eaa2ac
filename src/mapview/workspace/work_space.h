// VxWorkSpace: the root of the engine's long-lived services. Start-up makes
// exactly one and registers it; it owns the resource catalog, the two bitmap
// containers, the location store, the history, the category search tags, the
// two process managers, the track recorder and the managers of the layers
// above (least forms until those exist), opens the language pack and the
// font library, and forwards the host timer. Map view layer; engine thread.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/runtime/listener_slots.h"
#include "foundation/runtime/process_manager.h"
#include "foundation/text/wide_string.h"
#include "platform/view_services.h"

class VxDataReader;
class VxResources;
class VxBmpContainer;
class VxLocation;
class VXMarkersStore;
class VxCatSearchTags;
class CTrackProc;
class VXVoiceManager;
class VXPackageManager;
class IAbstractProtocolHistory;
class VXPagingClient;
class VxMakeDetection;
class VXResourceManager;
class VXBackupManager;
struct FONT_LIBRARY;

// Listener of host timer ticks.
class VxTimerNotifier : public VxDelegate {
 public:
  virtual void OnClientTimer(unsigned int tick) = 0;
};

// Listener of finished viewports.
class VxViewPortListener : public VxDelegate {
 public:
  virtual void OnViewPortAltered(void* viewport) = 0;
};

class VxWorkSpace : public cListeners, public IVxWorkSpaceServices {
 public:
  VxWorkSpace();
  ~VxWorkSpace() override;
  VxWorkSpace(const VxWorkSpace&) = delete;
  VxWorkSpace& operator=(const VxWorkSpace&) = delete;

  // The double (a display metric) is not used.
  int Initialize(const vxchar* readFolder, const vxchar* writeFolder, const vxchar* logFolder,
                 unsigned int width, unsigned int height, double);

  VxResources* GetResources(VxResources** out = nullptr);
  VxBmpContainer* GetPoiBmpContainer(VxBmpContainer** out = nullptr);
  VxBmpContainer* GetPictBmpContainer(VxBmpContainer** out = nullptr);
  VxDataReader* GetLangPackReader(VxDataReader** out = nullptr);
  VxLocation* GetLocation(VxLocation** out);
  VXPackageManager* GetPackageManager(VXPackageManager** out = nullptr);
  VXVoiceManager* GetVoiceManager(VXVoiceManager** out = nullptr);
  VxCatSearchTags* GetCatSearchTags(VxCatSearchTags** out = nullptr);
  VXMarkersStore* GetMarkersHistory(VXMarkersStore** out = nullptr);
  VXPagingClient* GetPagingClient(VXPagingClient** out = nullptr);
  VxMakeDetection* GetMakeDetection(VxMakeDetection** out = nullptr);
  CTrackProc* GetTrackProc(CTrackProc** out);
  VXResourceManager* GetResourceManager(VXResourceManager** out = nullptr);
  VXBackupManager* GetBackupManager(VXBackupManager** out = nullptr);
  IAbstractProtocolHistory* GetSrvProtHistory(IAbstractProtocolHistory** out = nullptr);
  VXProcessManager* GetSrvProtProcessManager(VXProcessManager** out = nullptr);
  // out receives the main process manager; the result is the
  // server-protocol one (the modal loop ticks it while a dialog is open).
  VXProcessManager* GetProcessManager(VXProcessManager** out);
  FONT_LIBRARY* GetFontLibrary() const { return m_fonts; }
  void* GetHandleZipLangPack();
  void GetGetAvailableMemoryOnStart(unsigned int& a, unsigned int& b) const;
  const vxchar* GetReadFolder() const { return m_readFolder.c_str(); }
  const vxchar* GetWriteFolder() const { return m_writeFolder.c_str(); }
  const vxchar* GetLogFolder() const { return m_logFolder.c_str(); }
  uint32_t GetLastTimerTick() const { return m_lastTimerTick; }
  uint32_t m_appHandle = 0;  // the host application handle, written by start-up
  // Where the companion-application exchange sends its answers (null:
  // nowhere), written by start-up when the host gave a handle.
  void (*m_exchangeCallback)(unsigned size, const void* data) = nullptr;

  void OnTimer() override;
  void ViewPortAltered(void* viewport);
  void AddTimerListener(VxTimerNotifier* listener);
  void RemoveTimerListener(VxTimerNotifier* listener);

  int OpenDataReader(const vxchar* path);
  void InitHistory(const vxchar* folder);
  void InitVoiceManager(const vxchar* voiceFolder);
  void InitPackageManager(const vxchar* any);
  void InitPaging(const char* identifier, int interval);
  void SaveState();

  void TraceTimeS(const char* format, ...);
  void TraceS(const char* format, ...);
  void LogMemory(const char*, const char*) {}

  // The platform's view of the work space.
  VXProcessManager* GetProcessManager() override { return GetProcessManager(nullptr); }
  IVxLocationStore* GetLocation() override;
  IVxTrackStore* GetTrackProc() override;

 private:
  bool openResources();
  bool openLanguagePack(unsigned width, unsigned height, std::string* why);
  bool openFonts(std::string* why);
  void traceLine(const char* file, bool withTime, const char* format, va_list args);

  VxDataReader* m_langPack = nullptr;
  VXString m_readFolder, m_writeFolder, m_logFolder;
  VxResources* m_resources = nullptr;
  VxBmpContainer* m_poiBmps = nullptr;
  VxBmpContainer* m_pictBmps = nullptr;
  VxLocation* m_location = nullptr;
  VXVoiceManager* m_voices = nullptr;
  VXMarkersStore* m_history = nullptr;
  VXPackageManager* m_packages = nullptr;
  VxCatSearchTags* m_catTags = nullptr;
  IAbstractProtocolHistory* m_protHistory = nullptr;
  VXProcessManager* m_processes = nullptr;
  VXProcessManager* m_srvProcesses = nullptr;
  VXPagingClient* m_paging = nullptr;
  VxMakeDetection* m_detection = nullptr;
  CTrackProc* m_track = nullptr;
  VXResourceManager* m_resourceManager = nullptr;
  VXBackupManager* m_backups = nullptr;
  FONT_LIBRARY* m_fonts = nullptr;
  uint32_t m_lastTimerTick = 0;
  bool m_historyLoaded = false;
  unsigned int m_memoryAtStart[2] = {0xFFFFFFFF, 0xFFFFFFFF};
  cListeners m_timerListeners;
};
