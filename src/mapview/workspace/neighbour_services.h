// The least the work space needs of the managers that belong to guidance and
// the online services, which sit above this layer: voice packs, content
// packages, protocol history, paging, hazard detection, resources and
// backups. Each is a class with the operations the work space calls; the
// subsystem that owns it will register its own object through the factory
// below. Map view layer.
#pragma once

#include <cstdint>

#include "datafiles/zip_file.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/runtime/process_manager.h"
#include "foundation/text/wide_string.h"
#include "foundation/vx_types.h"
#include "mapview/monitoring/alarm_zones.h"
#include "mapview/monitoring/monitoring_container.h"
#include "mapview/workspace/paging_file_store.h"
#include "online_links/history_sink.h"
#include "online_links/server_catalogue.h"

class VxWorkSpace;
class VxDocument;
class VxProjection;
class VxDrawPoi;
class VxDrawDinPoi;
class VxDrawWarnObj;
class CRouteManager;

// A content package: a zip archive (".pkg") with its description "pkg.ini",
// or a description found in an unpacked folder. Copies are what the package
// manager hands out: "Id", "Name", the file it was loaded from, its "Folder"
// (with "/" for backslashes), "Data", "PackageType", "Version" and the
// installed flag. The layers here use only the fields and copies; loading
// and unpacking belong to the online services (online/downloads/).
class VXPackage : public ZipFile {
 public:
  enum EPackageType : int { kVoice = 1 };

  // The description from `length` UTF-16 units (left as they are, no
  // terminator needed). 1 when "Id", "Name", "Folder", "Data" and "Version"
  // were there; a failure leaves what was read so far.
  int _Load(void* text, unsigned length);
  // The description inside the archive at path; the archive is closed again.
  int LoadFromZip(const vxchar* path);
  // A description file (a leading byte-order mark is skipped).
  int LoadFromFile(const vxchar* path);
  // Unpacks a voice pack into its folder under the writable voice folder;
  // other kinds are only marked installed. 0 when installed already or the
  // archive cannot be unpacked.
  int Install();

  VXString id, name, path, folder;
  double data = 0;
  int type = 0;
  int version = 0;
  bool installed = false;
};

class VXPackageManager : public VxOwnNewDelete {
 public:
  virtual ~VXPackageManager() = default;
  virtual int Load(const vxchar*) { return 0; }
  virtual int Save(const vxchar*) { return 0; }
  virtual int ScanFolder(const vxchar*) { return 0; }
  virtual int ScanResources(const vxchar*) { return 0; }
  // Copies of every known package of that type.
  virtual vx_vector<VXPackage> GetPackages(VXPackage::EPackageType) { return vx_vector<VXPackage>(); }
  // Registers and installs a package; 1 when registered. With deleteSource
  // its file is deleted either way.
  virtual int Add(const VXPackage&, bool /*deleteSource*/) { return 0; }
};

// Plays a named wave; the prompter and the warnings speak only through it.
class VxPlayWave {
 public:
  virtual ~VxPlayWave() = default;
  // With sync the wave belongs to a sequence still being assembled.
  virtual void PlayWave(const vxchar* name, bool sync) = 0;
};

// What the work space and the controller call of the voice manager; the
// least form is silent and knows no packs.
class VXVoiceManager : public VxPlayWave, public VxOwnNewDelete {
 public:
  explicit VXVoiceManager(const vxchar* = nullptr) {}
  virtual ~VXVoiceManager() = default;
  virtual void SetLanguage(uint32_t) {}
  virtual void SetCurVoicePackName(const vxchar*) {}
  virtual void SetFolder(const vxchar*) {}
  // The number of packs found.
  virtual int MakeVoicePackList(VXPackageManager*) { return 0; }
  virtual VXString GetCurVoicePackName() const { return VXString(); }
  virtual const vx_vector<VXString>& GetVoicePackList() const {
    static const vx_vector<VXString> none;
    return none;
  }
  // The sound file of a wave of the current pack; null for a null name.
  virtual const vxchar* MakeWavePath(const vxchar*) { return nullptr; }
  void PlayWave(const vxchar*, bool) override {}
  virtual bool GetPlaySounds() const { return false; }
  virtual void SetPlaySounds(bool) {}
};

// A status the user shows to the server's other users: a kind (kind 1 is
// not the user's to set) and its choices, none for an on/off status.
struct VxUserStatus {
  struct Choice {
    VXString name;
    unsigned value = 0;
  };
  VXString name;
  unsigned id = 0;
  int type = 0;
  vx_vector<Choice> choices;
};

// The least paging client starts no process.
class VXPagingClient : public IAbstractProcessManager, public VxOwnNewDelete {
 public:
  VXPagingClient() { m_monitoring.SetPagingClient(this); }
  // The message history, the monitored users, the information profile and
  // the alarm zones.
  // The real client's stores are the online services' records; the least
  // client's write nothing.
  virtual VxPagingFileStore& GetMessageHistory() { return m_history; }
  virtual CMonitoringContainer& GetMonitoringContainer() { return m_monitoring; }
  // The monitored friends the map shows.
  CMonitoringContainer::Objects& GetMonObjects() { return GetMonitoringContainer().GetObjects(); }
  virtual VxPagingFileStore& GetInformationProfile() { return m_profile; }
  virtual AlarmZoneContainer& GetAlarmZones() { return m_zones; }
  IAbstractProcess* OnStartProcess() override { return nullptr; }
  int OnGetPeriod() override { return 1000; }
  virtual int Init(const char*, int, void*) { return 1; }
  virtual bool LoadMessageHistory(const vxchar*) { return false; }
  virtual bool LoadProfile(const vxchar*) { return false; }
  virtual bool LoadAlarmZones(const vxchar* path) { return m_zones.LoadFromFile(path); }
  virtual void LoadOperators() {}
  // The requests and settings the lower layers use; the least client
  // queues nothing (0).
  virtual int SendGetMonObjectList(uint32_t) { return 0; }
  virtual void SetMessagesType(unsigned /*type*/, bool /*on*/) {}
  // The user's status word: each status owns the bits of its identifier.
  virtual unsigned GetStatusState(unsigned mask) const { return m_status & mask; }
  virtual void SetStatusState(unsigned mask, unsigned value) { m_status = (m_status & ~mask) | value; }
  // point in degrees, null for none.
  virtual int SendMessageByName(const vxchar*, const vxchar*, const GEO_POINT*, int) { return 0; }
  virtual int SendMessageByInstId(const vxchar*, const vxchar*, const GEO_POINT*, int) { return 0; }
  // To the monitored users of count identifiers.
  virtual int SendMessageByInstId(const uint32_t* /*ids*/, unsigned /*count*/, const vxchar* /*text*/,
                                  const GEO_POINT* /*point*/, int /*value*/) {
    return 0;
  }
  virtual int SendDinEvent(const vxchar* /*text*/, double /*lat*/, double /*lon*/, unsigned /*type*/) { return 0; }
  // The user's stored block of a name uploaded, and asked for; the answer
  // comes later (the controller's ProcessBinaryData, the backup manager's
  // completion entries). 0: nothing was queued.
  virtual int SetBinaryData(const vxchar* /*name*/, const void* /*data*/, unsigned /*size*/) { return 0; }
  virtual int GetBinaryData(const vxchar* /*name*/) { return 0; }
  // The message provider the launcher runs as a periodic source; the least
  // client has none.
  virtual IAbstractProcessManager* GetMessProvider() { return nullptr; }
  // The advertising-POI statistics the advertising layer reports each
  // frame to: a drawing starts, then each code's shown points on a map.
  virtual void StartAdvStat() {}
  virtual void AddAdvStatEvent(const vxchar* /*map*/, unsigned /*kind*/, unsigned /*code*/, unsigned /*count*/) {}
  // The dynamic-event kinds the map shows (a mask of the controller's
  // values) and whether the client works; the least client keeps them.
  virtual void SetShownEvents(unsigned mask) { m_shownEvents = mask; }
  virtual unsigned GetShownEvents() const { return m_shownEvents; }
  virtual void SetActive(bool on) { m_active = on; }
  virtual bool IsActive() const { return m_active; }
  // The statuses the user may show; the least client keeps what it is
  // given.
  virtual vx_vector<VxUserStatus>& GetStatuses() { return m_statuses; }

 private:
  vx_vector<VxUserStatus> m_statuses;
  unsigned m_status = 0;
  unsigned m_shownEvents = 0;
  bool m_active = false;
  VxPagingFileStore m_history;
  CMonitoringContainer m_monitoring;
  VxPagingFileStore m_profile;
  AlarmZoneContainer m_zones;
};

// The hazard detection fed with each car position, with the settings the
// controller hands it; the least one detects nothing. Guidance makes the
// real one.
class VxMakeDetection : public VxOwnNewDelete {
 public:
  explicit VxMakeDetection(VxWorkSpace*) {}
  virtual ~VxMakeDetection() = default;
  virtual void Init(VxDocument*, VxProjection*, VxDrawPoi*, VxDrawDinPoi*) {}
  // True when the warning layer or the POI selection changed.
  virtual bool ObjectApproachState(double /*latitude*/, double /*longitude*/, double /*course*/,
                                   double /*speed*/, CRouteManager*, VxProjection*, VxDrawWarnObj*) {
    return false;
  }
  virtual void SetDpoiMask(unsigned) {}
  virtual unsigned GetDpoiMask() const { return 0; }
  virtual void SetRouteDetectionDist(int) {}
  virtual int GetRouteDetectionDist() const { return 0; }
  virtual void SetCodirDetectAngle(double) {}
  virtual double GetCodirDetectAngle() const { return 0; }
  virtual void SetApproachDist(unsigned) {}
  virtual unsigned GetApproachDist() const { return 0; }
  virtual void ResetDetectedObjects() {}
};

// The resource manager: what the controller sets and reads around a
// catalogue request (the catalogue kind asked for, 0 before any request; the
// unique ids of the maps the request is about, empty for the user's own
// request; the two receivers the requests report to) and the questions about
// local map files. The online services derive the download manager's owner
// from it; the least one receives nothing.
class VXResourceManager : public VxOwnNewDelete {
 public:
  virtual ~VXResourceManager() = default;
  // The file's modification time as a day number (0 when unknown); 1.
  virtual int MccFtGetFileDate(const vxchar* path, double& date);
  // The map file's name (255 units and a terminator), unique id, version and
  // subversion, each written only when the map has it; 0 when the file is
  // not a readable map.
  static int MccFtGetChartInfo(const vxchar* path, vxchar* name, vxulong& id, vxulong& version,
                               vxulong& subversion);
  // The records worth offering: all of them when none is a map; otherwise
  // those no installed map of the same id is as new as, kept to the ids
  // unless the ids are empty. In list order.
  static vx_vector<CSrvProtResourceData> CheckResources(const CSrvProtResourceData* list, unsigned long count,
                                                         const vx_vector<unsigned>& ids);
  // The receiver of the map and package catalogues (kinds 0, 2 and 3).
  virtual CSrvProtResourceCatalogNotifier* CatalogueListener() { return nullptr; }
  // The receiver of the other catalogues (kinds 1 and 4).
  virtual CSrvProtResourceCatalogNotifier* SecondListener() { return nullptr; }

  int m_catalogueKind = 0;
  vx_vector<unsigned> m_requestedMapIds;
};

// The user's bookmarks, settings and quick menu kept on the server by kind
// name ("Bookmark", "Setting", "QMenu"). The controller registers the real
// manager; the least one sends and applies nothing.
class VXBackupManager : public VxOwnNewDelete {
 public:
  virtual ~VXBackupManager() = default;
  // Asks the server for the stored block of a kind.
  virtual void LoadData(const vxchar* /*name*/) {}
  // Builds the block of a kind and uploads it.
  virtual void SaveData(const vxchar* /*name*/) {}
  // Uploads the whole content of a file, or a block.
  virtual void SaveData(const vxchar* /*name*/, const vxchar* /*path*/) {}
  virtual void SaveData(const vxchar* /*name*/, const void* /*data*/, unsigned /*size*/) {}
  // Applies a received block.
  virtual void ProcessData(const vxchar* /*name*/, const void* /*data*/, unsigned /*size*/) {}
  // A stored block the server sent back (ok false or no bytes: none came).
  virtual void OnLoad(const vxchar* /*name*/, bool /*ok*/, const void* /*data*/, unsigned /*size*/) {}
  // The completion of an upload and of a download, from the paging client.
  virtual void OnSystemSave(const vxchar* /*name*/, bool /*ok*/, const void* /*data*/, unsigned /*size*/) {}
  virtual void OnSystemLoad(const vxchar* /*name*/, bool /*ok*/, const void* /*data*/, unsigned /*size*/) {}
  // An upload from a file that could not start.
  virtual void OnSave(const vxchar* /*name*/, bool /*ok*/) {}
};

// A process manager for server protocols, ticked by the main one (through
// the online services' maker; without it a plain manager nothing ticks),
// and the process-wide one (null clears it).
VXProcessManager* CreateSrvProtProcessManager(VXProcessManager* main, bool simultaneous);
void SetSrvProtProcessManager(VXProcessManager* manager);
VXProcessManager* GetSrvProtProcessManager();

// How the work space makes these managers: the subsystems above register
// their own makers at start-up; null members make the least forms above.
struct VxNeighbourFactories {
  VXPackageManager* (*packages)() = nullptr;
  VXVoiceManager* (*voices)() = nullptr;
  VXPagingClient* (*paging)() = nullptr;
  VxMakeDetection* (*detection)(VxWorkSpace*) = nullptr;
  VXProcessManager* (*protocols)(VXProcessManager* main, bool simultaneous) = nullptr;
  // Null: a sink that writes nothing.
  IAbstractProtocolHistory* (*protocolHistory)(bool writePrefix) = nullptr;
  VXBackupManager* (*backups)() = nullptr;
  VXResourceManager* (*resourceManager)() = nullptr;
};
void VxSetNeighbourFactories(const VxNeighbourFactories& factories);
const VxNeighbourFactories& VxGetNeighbourFactories();
