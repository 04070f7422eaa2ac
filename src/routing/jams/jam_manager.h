// The jam manager: for every map a listener asks about, the last jam data
// and route-index update the jam server sent, kept in the jam cache files
// and handed to the listeners. CJamManager (the facade the program holds),
// CJamManImpl (the periodic "JUXI" exchange of the server-protocol manager,
// full and delta blocks, the status, the cache files of the jams folder,
// the jam drawer's options) and the listener interfaces. Routing layer, jams.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/runtime/process_manager.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/time/tick_delay.h"
#include "foundation/vx_types.h"
#include "online_links/jam_update_protocol.h"
#include "routing/jam_data/jam_cache_files.h"
#include "routing/jam_draw/jam_draw.h"

class VxMapCatalog;
class VxResources;
class VxPlayWave;
class VxRoadClassViewParams;
class IAbstractProtocolHistory;
class CSrvProtSourceOfUserData;
class CJamManImpl;

// Implemented by the route manager; every call comes on the engine thread.
class CJamManNotifier {
 public:
  virtual ~CJamManNotifier() = default;
  // The bytes of a route-index update received or loaded for the map.
  virtual void JmnRefreshUpdate(unsigned map, uint32_t size, const void* data) = 0;
  // Kind 0 a speed byte per lane and per turn record, 1 a packed jam list;
  // dateTime in UTC days since 1899-12-30; stale an hour after it.
  virtual void JmnRefreshJams(unsigned map, uint32_t size, const void* data, uint32_t kind, unsigned char extra,
                              double dateTime, bool stale) = 0;
  virtual void JmnClearJams(unsigned map) = 0;
  // After a notification of all maps that reached at least one of this
  // listener's maps.
  virtual void JmnAllMapsProceeded() = 0;
};

class CJamManager : public VxOwnNewDelete {
 public:
  enum EDataSource { kSourceRoute = 1, kSourceView = 2 };

  // One map a source wants.
  struct c_query_jam {
    uint32_t map = 0xFFFFFFFF;  // catalog index; 0xFFFFFFFF none
    uint8_t wantJams = 1;
    uint8_t wantUpdate = 1;
    uint8_t third = 1;  // passed to the server as flag 4
    bool operator==(const c_query_jam& o) const {
      return map == o.map && wantJams == o.wantJams && wantUpdate == o.wantUpdate && third == o.third;
    }
  };

  // The result of the last exchange, for the jam indicator.
  struct c_inet_info {
    enum EState { kNone = 0, kSucceeded = 1, kFailed = 2, kRunning = 3 };
    static constexpr uint32_t kAgeSpan = 180000;
    c_inet_info() = default;
    // The tick is the present one.
    c_inet_info(EState s, int v);
    EState state = kNone;
    uint32_t tick = 0;
    uint32_t span = kAgeSpan;
    int value = 0;  // the failure code in state 2
  };

  struct c_map_info {
    double jamDateTime = 0;
    double updateDateTime = 0;
  };

  // Registers with the process manager when one is given.
  CJamManager(VxMapCatalog& catalog, VxResources* resources, IAbstractProtocolHistory* history,
              VXProcessManager* protocols, CSrvProtSourceOfUserData* users);
  ~CJamManager();
  CJamManager(const CJamManager&) = delete;
  CJamManager& operator=(const CJamManager&) = delete;

  void SetJamFolder(const vxchar* folder);
  // Creates the source's entry when needed.
  void SetNotifier(unsigned source, CJamManNotifier* notifier);
  // Replaces the maps a source wants; plain indices want everything.
  void QueryJam(unsigned source, unsigned n, const c_query_jam* queries);
  void QueryJam(unsigned source, unsigned n, const unsigned* maps);
  // One map, or every map for null.
  void KickNotifiers(const unsigned* map);
  void SetJamUsage(bool on);
  bool GetJamUsage() const;
  void SetJamDownload(bool on);
  void ReceiveJamsImmediately();
  // Stores false whatever it is given.
  void SetUseOnlyClosedStreets(bool on);
  bool GetUseOnlyClosedStreets() const;
  bool GetJamInfo(unsigned map, c_map_info& info);
  c_inet_info GetInetInfo() const;
  bool AreJamsApplied() const;
  // Null goes back to the protocol's own server.
  void SetJamUpdaterInetAddr(const CInetAddr* address);
  void OnChangeMapCatalog();
  void SetPlayWave(VxPlayWave* player);
  void SetConverter(CJamManConverter* converter);
  void SetDoTrace(bool on);
  VxMapCatalog& MapCatalog();
  VxDrawJam* VxDrawer();
  // 0..3; another value is clamped with "MBe".
  void SetDrawMode(int mode);
  int GetDrawMode() const;
  void SetDrawOneWay(bool on);
  bool GetDrawOneWay() const;
  void SetMapForDraw(unsigned map);
  unsigned GetMapForDraw() const;
  void SetRoadClassViewParams(VxRoadClassViewParams* params);
  // Nothing is applied from a file this way.
  bool ApplyFile(const vxchar*) { return false; }

  CJamManImpl& Impl() { return *m_impl; }

 private:
  CJamManImpl* m_impl;
};

class CJamManImpl : public IAbstractProcessManagerEx, public CSrvProtJamUpdaterXiNotifier, public VxOwnNewDelete {
 public:
  // One data set as loaded or received.
  struct c_file_info {
    vx_vector<unsigned char> bytes;  // jam bytes unpacked, or the whole update file
    uint32_t kind = 0;               // 0 a speed byte per lane and per turn record, 1 a jam file of version 5
    double dateTime = 0;             // UTC, days since 1899-12-30
    uint32_t revision = 0;           // the server's; for an update its stamp
    bool stale = false;
  };
  // What ties a jam file to one map version.
  struct c_map_identity {
    uint32_t uniqueId = 0;
    uint16_t version = 0;
    uint32_t routerEdges = 0;  // 0 in the catalog: any count
  };
  // A source's listener and the maps it wants.
  struct c_ch_info {
    CJamManNotifier* notifier = nullptr;
    vx_vector<CJamManager::c_query_jam> queries;
  };
  // The record of one wanted map.
  struct c_ch_jam {
    uint32_t map = kNoMap;
    uint8_t wantJams = 1;
    uint8_t wantUpdate = 1;
    uint8_t third = 1;
    uint32_t uniqueId = 0;
    c_file_info jams;
    c_file_info update;
    unsigned char extra = kDefaultExtra;
    uint32_t references = 0;
    bool fresh = false;  // not yet handed to the listeners
  };

  static constexpr uint32_t kNoMap = 0x7FFFFFFF;
  static constexpr uint32_t kJamTag = 0x534D414A;  // "JAMS"
  static constexpr unsigned kJamHeadSize = 43;
  static constexpr unsigned char kDefaultExtra = 10;
  static constexpr int kStartDelay = 8000;
  static constexpr int kPeriod = 175000;
  static constexpr uint32_t kErrorPromptGap = 15000;
  static constexpr double kStaleAfter = 1.0 / 24;  // days

  explicit CJamManImpl(VxMapCatalog& catalog, VxResources* resources = nullptr,
                       IAbstractProtocolHistory* history = nullptr, VXProcessManager* protocols = nullptr,
                       CSrvProtSourceOfUserData* users = nullptr);
  // Leaves the process manager, which stops a running exchange: it reports
  // to nobody.
  ~CJamManImpl() override;
  CJamManImpl(const CJamManImpl&) = delete;
  CJamManImpl& operator=(const CJamManImpl&) = delete;

  // ---- the periodic exchange ----
  IAbstractProcess* OnStartProcess() override;
  int OnGetPeriod() override { return kPeriod; }
  int OnGetStartDelay() override { return kStartDelay; }
  const vxchar* GetProcManTag() const override { return u"JUXI"; }
  virtual IAbstractProcess* DoOnStartProcess();
  void OnSpJuxiData(uint32_t map, uint32_t uniqueId, double dateTime, uint32_t revision, uint32_t baseRevision,
                    EJuxiDataType::EType type, uint32_t kind, unsigned char extra, uint32_t rawSize, uint32_t size,
                    void* data) override;
  void OnSpJuxiSuccess() override;
  void OnSpJuxiFailure(int code) override;

  // What one jam block does to the held jams: out takes the new bytes, the
  // held ones stay, or they must go (so the next exchange asks for a full
  // block). Lets std::bad_alloc out.
  enum EJamBlock { kJamTaken, kJamIgnored, kJamRefused };
  static EJamBlock merge_jam_block(const c_file_info& held, uint32_t revision, uint32_t base, uint32_t rawSize,
                                   uint32_t size, const unsigned char* data, vx_vector<unsigned char>& out);

  // ---- what the facade forwards ----
  void SetNotifier(unsigned source, CJamManNotifier* notifier);
  void QueryJam(unsigned source, unsigned n, const CJamManager::c_query_jam* queries, bool force);
  void KickNotifiers(const unsigned* map);
  void SetJamUsage(bool on);
  bool GetJamUsage() const { return m_usage; }
  void SetJamDownload(bool on) { m_download = on; }
  void ReceiveJamsImmediately() { RequestImmediately(); }
  void SetUseOnlyClosedStreets(bool) { m_onlyClosed = false; }
  bool GetUseOnlyClosedStreets() const { return m_onlyClosed; }
  bool GetJamInfo(unsigned map, CJamManager::c_map_info& info);
  CJamManager::c_inet_info GetInetInfo() const { return m_status; }
  bool AreJamsApplied() const;
  void SetJamUpdaterInetAddr(const CInetAddr* address);
  void OnChangeMapCatalog();
  void SetPlayWave(VxPlayWave* player) { m_player = player; }
  void SetDoTrace(bool on) { m_trace = on; }
  VxMapCatalog& MapCatalog() { return m_catalog; }
  VxDrawJam& Drawer() { return m_drawer; }
  void SetDrawMode(int mode);
  // The record of a map's unique id, or null.
  const c_ch_jam* Record(uint32_t uniqueId) const;
  size_t RecordCount() const { return m_maps.size(); }

  // ---- the jam cache files of the jams folder ----
  // Null or empty clears the folder; one of more than 256 characters is
  // ignored; a "/" is added unless it ends with one.
  void SetJamFolder(const vxchar* folder);
  const vxchar* JamFolder() const { return m_folder; }

  // folder + the map's file name, cut after its last "." (one added when it
  // has none) + extension without its leading ".": /maps/town.vxmap gives
  // <folder>town.jam. False without a folder, a separator in the map path
  // or room.
  static bool make_file_path(const vxchar* folder, const vxchar* mapPath, const vxchar* extension,
                             vx_filepath<vxchar>& out);
  bool make_file_path(unsigned long map, const vxchar* extension, vx_filepath<vxchar>& out) const;
  bool make_jam_file_path(unsigned long map, vx_filepath<vxchar>& out) const {
    return make_file_path(map, u"jam", out);
  }

  // True without a path (info unchanged); false when the file cannot be
  // read or is refused, and a refused file is deleted.
  bool load_jam_from_file(unsigned long map, bool checkTime, c_file_info& info, unsigned char& extra);
  bool do_load_jam_from_file(VxIo::CBinStream& s, unsigned long map, bool checkTime, c_file_info& info,
                             unsigned char& extra) const;
  // The rules of a jam file against a map's identity: header, identity,
  // kind 0 or 1, within -10 minutes and +1 hour of now when checkTime,
  // sizes checked against the bytes there and LZF's bound before room is
  // taken, unpacked to exactly its size.
  static bool load_jam_bytes(VxIo::CBinStream& s, const c_map_identity& map, bool checkTime, c_file_info& info,
                             unsigned char& extra);
  // The date-time of the map's jam file from its head alone, the head held
  // to the rules of a load without the time check (a head refused deletes
  // the file); the packed bytes are checked when the jams are loaded.
  // False without a path or a file.
  bool load_jam_date(unsigned long map, double& dateTime);
  // True without a path (nothing written); false when the file could not be
  // written, the old one kept.
  bool save_jam_into_file(unsigned long map, vx_vector<unsigned char>& work, const c_file_info& info,
                          unsigned char extra);
  bool do_save_jam_into_file(unsigned long map, vx_vector<unsigned char>& work, const c_file_info& info,
                             unsigned char extra);
  // The whole file in memory; work receives the packed bytes.
  static bool save_jam_bytes(VxIo::CBinStream& s, const c_map_identity& map, vx_vector<unsigned char>& work,
                             const c_file_info& info, unsigned char extra);

  // The update file, kept as received; one without an update header is refused.
  bool load_upd_from_file(unsigned long map, c_file_info& info);
  bool save_upd_into_file(unsigned long map, const vx_vector<unsigned char>& bytes);
  // The update file's date from its header alone.
  bool load_upd_date(unsigned long map, double& dateTime);

 private:
  typedef vx_map<unsigned, c_ch_jam> Records;
  // The fields of a jam file before its packed bytes.
  struct c_jam_head {
    double dateTime = 0;
    uint32_t revision = 0;
    uint32_t kind = 0;
    unsigned char extra = 0;
    uint32_t raw = 0;     // unpacked size
    uint32_t packed = 0;  // packed size
  };

  c_map_identity MapIdentity(unsigned long map) const;
  // The head against the map's identity, kind and (when checkTime) the
  // present time.
  static bool read_jam_head(VxIo::CBinStream& s, const c_map_identity& map, bool checkTime, c_jam_head& head);
  // Neither size 0, the packed bytes in the stream, the unpacked size within LZF's bound.
  static bool jam_sizes_fit(VxIo::CBinStream& s, const c_jam_head& head);
  // load_jam_bytes letting std::bad_alloc out.
  static bool read_jam(VxIo::CBinStream& s, const c_map_identity& map, bool checkTime, c_file_info& info,
                       unsigned char& extra);

  uint32_t UniqueIdOf(uint32_t map) const;
  // The catalog index of a unique id, searched from the last map down;
  // 0xFFFFFFFF when no map has it.
  uint32_t FindMap(uint32_t uniqueId) const;
  void OnJams(c_ch_jam& record, uint32_t map, double dateTime, uint32_t revision, uint32_t baseRevision,
              uint32_t kind, uint32_t rawSize, uint32_t size, const unsigned char* data);
  // The jams go, so the next exchange asks for a full block.
  static void DropJams(c_ch_jam& record);
  void AddQuery(const CJamManager::c_query_jam& q, bool& loaded);
  void ReleaseQuery(const CJamManager::c_query_jam& q);
  void Notify(const unsigned* map);
  // The updates one notification hands out, by unique id.
  typedef vx_map<uint32_t, vx_vector<unsigned char>> Updates;
  void NotifyMap(CJamManNotifier& listener, unsigned map, bool usage, Updates& handed);
  // Some source still has this listener (a listener may drop one while it hears a round).
  bool IsListening(const CJamManNotifier* listener) const;
  void MarkStale(c_ch_jam& record) const;
  void Trace(const char* tag) const;

  VxMapCatalog& m_catalog;
  VxDrawJam m_drawer;
  VxPlayWave* m_player = nullptr;
  CTickDelay m_errorDelay{kErrorPromptGap, false, true};
  vxchar m_folder[vx_filepath<vxchar>::kChars + 1] = {0};
  bool m_download = true;
  bool m_trace = false;
  bool m_hasAddress = false;
  CInetAddr m_address;
  bool m_usage = false;
  bool m_onlyClosed = false;
  IAbstractProtocolHistory* m_history;
  VXProcessManager* m_protocols;
  CSrvProtSourceOfUserData* m_users;
  bool m_catalogChanged = false;
  vx_map<unsigned, c_ch_info> m_sources;
  Records m_maps;
  CJamManager::c_inet_info m_status;
};
