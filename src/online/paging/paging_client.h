// The paging client: the owner of the message provider with its seven
// subscriptions, the requests it queues for the user and before every
// exchange, the dispatch of the seventeen incoming codes to their handlers
// and the containers those handlers fill. VXPagingClientImpl, registered as
// the work space's paging client. Online services.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "mapview/workspace/neighbour_services.h"
#include "online/messaging/message_provider.h"
#include "online/paging/event_containers.h"
#include "online/paging/information_profile.h"
#include "online/paging/message_history.h"
#include "online/paging/message_manager.h"
#include "online/paging/paging_records.h"
#include "platform/route_point.h"

class VxBinaryParam;
class VxRequestRecord;

// Told of each friend whose position a received record has set; not owned.
class IPagingPositionListener {
 public:
  virtual ~IPagingPositionListener() = default;
  virtual void OnPosition(CMonitoringObject* object) = 0;
};

class VXPagingClientImpl : public VXPagingClient,
                           public VxMessListener,
                           public VxMessSender,
                           public VxMessErrorHandler,
                           public CMessageManagerDelegate {
 public:
  static constexpr unsigned kClientNumber = 41216;
  static constexpr unsigned kIdentifierMax = 255;
  static constexpr uint32_t kMonListAge = 600000;
  static constexpr uint32_t kRoutePointBytes = 280;
  static constexpr double kCentreFar = 1000.0;  // metres
  static constexpr uint32_t kNoId = 0xFFFFFFFFu;

  VXPagingClientImpl();
  ~VXPagingClientImpl() override;
  VXPagingClientImpl(const VXPagingClientImpl&) = delete;
  VXPagingClientImpl& operator=(const VXPagingClientImpl&) = delete;

  // ---- the core ----
  int Init(const char* identifier, int interval, void* parentWindow) override;
  int Init(const vxchar* identifier, int interval, void* parentWindow);
  void SetActive(bool on) override;
  bool IsActive() const override { return m_provider.GetActive() != 0; }
  void SetShownEvents(unsigned mask) override { m_typeMask = mask; }
  unsigned GetShownEvents() const override { return m_typeMask; }
  void SetMessagesType(unsigned type, bool on) override;
  bool IsMessagesType(unsigned type) const;
  unsigned GetStatusState(unsigned mask) const override { return m_status & mask; }
  void SetStatusState(unsigned mask, unsigned value) override { m_status = (m_status & ~mask) | value; }
  int GetInstID() const { return m_instId; }
  void ResetDinPoiCounter() { m_exchanges = 0; }
  void StartForceProcess() {}
  bool IsNeedUpdateMonLoist() const;
  IAbstractProcessManager* GetMessProvider() override { return &m_provider; }
  void StartAdvStat() override;
  void AddAdvStatEvent(const vxchar* map, unsigned kind, unsigned code, unsigned count) override;
  VxMessProvider& Provider() { return m_provider; }

  void IncomMessage(unsigned code, unsigned count, VXMS_PARAM* params) override;
  void OutputMessage() override;
  void OutputResult(unsigned code) override;
  void OnMessageClosed(int result, unsigned id, void* data, int size) override;

  // ---- the containers ----
  CLogContainer& GetMessageHistory() override { return m_history; }
  CMonitoringContainer& GetMonitoringContainer() override { return m_monitoring; }
  InformationProfile& GetInformationProfile() override { return m_profile; }
  AlarmZoneContainer& GetAlarmZones() override { return m_zones; }
  CDinPoiContainer& GetDinPoiContainer() { return m_dinPoi; }
  CCustomPoiContainer& GetCustomPoiContainer() { return m_customPoi; }
  vx_vector<OperatorRecord>& GetOperators() { return m_operators; }
  bool LoadMessageHistory(const vxchar* path) override { return m_history.LoadFromFile(path); }
  bool LoadProfile(const vxchar* path) override { return m_profile.LoadFromFile(path); }
  void LoadOperators() override;
  void SetHistoryListener(IPagingHistoryListener* listener) { m_historyListener = listener; }
  void SetPositionListener(IPagingPositionListener* listener) { m_positionListener = listener; }
  void* GetParentWindow() const { return m_parent; }
  const VXString& GetOwnIdentifier() const { return m_ownId; }

  // ---- authorisation and monitoring commands (code 51) ----
  int SendRequestAuthorization(const vxchar* login, const vxchar* text, int value);
  int SendConfirmAuthorization(const vxchar* login, const vxchar* text, int value, uint32_t objectId, bool allow);
  int SendAddMonObject(const vxchar* login, const vxchar* name, int value, uint32_t objectId);
  int SendDeleMonObject(uint32_t objectId);
  int SendGetMonObjectList(uint32_t objectId) override;
  int SendGetMonObjectPos();
  int SendGetInstID();
  int SendUpdateMonObj(const CMonitoringObject* object, unsigned what);
  int SendUpdateMeMonObj(uint32_t objectId, int value);
  int SendDelFromContacts(uint32_t objectId);
  int SendDeviceToken(const void* bytes, unsigned size);

  // ---- position, route and broadcasts ----
  int SendPosition(double lat, double lon, unsigned status, unsigned value);
  int GetPosition(const vxchar* instId, int kind);
  int GetBroadCastByName(const vxchar* name, double since, int kind);
  int GetBroadCastByInstId(const char* instId, double since, int kind);
  int GetBroadCastByInstId(const vxchar* instId, double since, int kind);
  int GetBroadCastByInstId(uint32_t objectId, double since, int kind);
  int SendBroadCast(int kind, int value, unsigned size, const void* data, bool flag, VXMS_OVERRIDE_TYPES ov);
  int SendRoute(const vx_vector<VXRoutePoint>& points);
  int SendOperatorMessage(const vxchar* text);
  int SendCustomEvent(int kind, double lat, double lon, int minutes, const vxchar* text);
  int OfferRoute(const vxchar* instId, const vx_vector<VXRoutePoint>& points, const vxchar* text);
  int SendAcceptRoute(const vxchar* instId, int accept);

  // ---- the message boxes the incoming handlers queue ----
  // A personal message (a null position: none), a route offer of `count`
  // points, another user's contact request, the answer to the user's own.
  // Virtual so that a host (or a test) may show them its own way.
  virtual void DialogMessage(const vxchar* name, const vxchar* text, int displayTime, const GEO_POINT* position);
  virtual void DialogSetRoute(const vxchar* login, VXRoutePoint* points, unsigned count, const vxchar* comment);
  virtual void DialogRequest(const vxchar* login, const vxchar* name, unsigned installationId, unsigned value);
  virtual void DialogConfirm(const vxchar* login, const vxchar* name, const vxchar* extra, bool accepted,
                             unsigned installationId);

  // ---- personal messages (code 6) ----
  int SendMessageByInstId(const vxchar* instId, const vxchar* text, const GEO_POINT* point, int value) override;
  int SendMessageByName(const vxchar* name, const vxchar* text, const GEO_POINT* point, int value) override;
  int SendMessageByInstId(const uint32_t* ids, unsigned count, const vxchar* text, const GEO_POINT* point,
                          int value) override;
  int SendMessageByGroup(const vxchar* group, const vxchar* text, int value);

  // ---- dynamic events ----
  int SendDinEvent(const vxchar* text, double lat, double lon, unsigned type) override;
  int SendDinEvent(double a, double b, double c, unsigned type, int flag);
  int SendDinTextEvent(const vxchar* text, double lat, double lon, const vxchar* text2, unsigned type);
  int SendDinTextEvent(double a, double b, double c, unsigned type, int flag);
  int GetEvents(const vxchar* text);
  int GetTextEvents(const vxchar* text);
  int GetSquareEvents(double lat, double lon, bool replace);
  int GetSquareTextEvents(double lat, double lon);
  int SendClientCustomEvent(const vxchar* instId, double lat, double lon, double seconds, const vxchar* text);

  // ---- news, SOS, taxi and stored data ----
  int GetNews(double since, const GEO_POINT* point);
  int SendSos(int kind, const vxchar* text1, const vxchar* text2, const vxchar* text3, const GEO_POINT* point);
  int SendClientTaxiOrder(const vxchar* text1, const vxchar* text2, const vxchar* text3, double time, int value,
                          int kind, const VxBinaryParam& block);
  int GetTaxiTarif();
  int SetBinaryData(const vxchar* owner, const vxchar* name, const void* data, unsigned size);
  int SetBinaryData(const vxchar* owner, const vxchar* name, const vxchar* path);
  int SetBinaryData(const vxchar* name, const void* data, unsigned size) override;
  int SetBinaryData(const vxchar* name, const vxchar* path);
  int GetBinaryData(const vxchar* owner, const vxchar* name);
  int GetBinaryData(const vxchar* name) override;
  int SendProfile(const vxchar* name, const vxchar* comment, const void* data, unsigned size);
  int SendProfile(const vxchar* name, const vxchar* comment, const vxchar* path);
  int GetProfile(const vxchar* name, const vxchar* comment);
  int SetAdvPoiStatistic();

 protected:
  // The handlers of the incoming codes; the parameters live only for the
  // call. Those of events, squares, news, tariffs and stored data are in
  // paging_handlers.cpp, those of other users (positions, messages,
  // broadcasts, routes and authorisation) in contact_handlers.cpp.
  virtual void ProcessSetPosition(unsigned count, VXMS_PARAM* params);
  virtual void ProcessPersonal(unsigned count, VXMS_PARAM* params);
  virtual void ProcessEvents(unsigned count, VXMS_PARAM* params);
  virtual void ProcessBroadCast(unsigned count, VXMS_PARAM* params);
  virtual void ProcessRoute(unsigned count, VXMS_PARAM* params);
  virtual void ProcessAceptRoute(unsigned count, VXMS_PARAM* params);
  virtual void ProcessSquareEvents(unsigned count, VXMS_PARAM* params);
  virtual void ProcessBinaryData(unsigned count, VXMS_PARAM* params);
  virtual void ProcessProfile(unsigned count, VXMS_PARAM* params);
  virtual void ProcessAddCustomEvent(unsigned count, VXMS_PARAM* params);
  virtual void ProcessNews(unsigned count, VXMS_PARAM* params);
  virtual void ProcessTextEvents(unsigned count, VXMS_PARAM* params);
  virtual void ProcessSquareTextEvents(unsigned count, VXMS_PARAM* params);
  virtual void ProcessDateEvents(unsigned count, VXMS_PARAM* params);
  virtual void ProcessSquareDateEvents(unsigned count, VXMS_PARAM* params);
  virtual void ProcessAdvDPoiInfo(unsigned count, VXMS_PARAM* params);
  virtual void ProcessTaxiTarif(unsigned count, VXMS_PARAM* params);
  virtual void ProcessAutorization(unsigned count, VXMS_PARAM* params);

 private:
  typedef void (VXPagingClientImpl::*Handler)(unsigned, VXMS_PARAM*);
  struct Dispatch {
    unsigned code;
    Handler handler;
  };
  static const Dispatch kDispatch[];

  // Event kinds 1..7 by the shown-events mask.
  bool IsEventKind(int kind) const;
  int Queue(VxRequestRecord& record, uint32_t code, VXMS_OVERRIDE_TYPES ov);
  int MonCommand(VxRequestRecord& record);
  int SendDoubleEvent(uint32_t code, double a, double b, double c, unsigned type, int flag);
  // The answers of the message boxes, from their data blocks.
  void AnswerRoute(int answer, const unsigned char* block, int size);
  void AnswerMessage(int answer, const VXString& name);
  void AnswerRequest(int answer, const unsigned char* block);
  void AnswerAcceptance(const unsigned char* block);
  void AddAcceptedFriend(const VXString& login, const VXString& name, uint32_t instId);
  int AskBroadcasts(VxRequestRecord& record, double since, int kind);
  int QueueAnnounced(VxRequestRecord& record, uint32_t code);
  int QueuePersonal(VxRequestRecord& record, const vxchar* text, const GEO_POINT* point, int value);
  void LogSent(const vxchar* peer, const vxchar* text);
  void PeriodicSquares(bool changed, double lat, double lon);
  void PeriodicBroadcasts();
  void LogReceived(int code, const vxchar* peer, const vxchar* text);
  void BroadcastCustomEvent(const unsigned char* data, uint32_t length);
  void AddListedFriend(const VXString& name, const VXString& login, uint32_t id, const int32_t* flags,
                       const int32_t* current, bool man);

  CDinPoiContainer m_dinPoi;
  double m_lastEventTimes[8] = {};
  uint32_t m_typeMask = 0;
  uint32_t m_status = 0;
  uint32_t m_exchanges = 0;
  void* m_parent = nullptr;
  VXString m_ownId;
  int m_instId = -1;
  uint8_t m_resultPending = 0;
  IPagingHistoryListener* m_historyListener = nullptr;
  IPagingPositionListener* m_positionListener = nullptr;
  double m_lastNewsTime = 0;
  VxMessProvider m_provider;
  uint32_t m_lastMonListTick = 0;
  CMonitoringContainer m_monitoring;
  CCustomPoiContainer m_customPoi;
  InformationProfile m_profile;
  vx_vector<VXRoutePoint> m_lastRoute;
  CLogContainer m_history;
  AlarmZoneContainer m_zones;
  vx_vector<OperatorRecord> m_operators;
};

// The online library's start-up: the work space makes this client.
void VxRegisterPagingClient();
