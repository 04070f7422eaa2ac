// The message provider: the subscriptions (one server port and tag each,
// with their buffer pair), the queuing of outgoing records with overrides,
// the choice of the due subscription, the exchange it starts through the
// paging transport, and the routing of incoming records to listeners and
// incoming containers. VxMessProvider, CVxMessSubInfo. Online services.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/runtime/process_manager.h"
#include "online/messaging/message_reply.h"
#include "online/messaging/paging_transport.h"

// How a new record treats records of its code already queued.
enum VXMS_OVERRIDE_TYPES { VXMS_OVERRIDE_ADD = 0, VXMS_OVERRIDE_REPLACE = 1, VXMS_OVERRIDE_SAME = 2 };

class VxMessListener {
 public:
  virtual ~VxMessListener() = default;
  // The parameters and their bodies live only for the call.
  virtual void IncomMessage(unsigned code, unsigned count, VXMS_PARAM* params) = 0;
};

// Queues what it wants sent; called before every exchange.
class VxMessSender {
 public:
  virtual ~VxMessSender() = default;
  virtual void OutputMessage() = 0;
};

// 0 after a successful exchange, the failure code after a failed one.
class VxMessErrorHandler {
 public:
  virtual ~VxMessErrorHandler() = default;
  virtual void OutputResult(unsigned code) = 0;
};

// One subscription. Every queued record goes into both buffers; an
// exchange sends the one holding all queued since the previous exchange
// started, while the other collects what comes during the exchange.
class CVxMessSubInfo : public VxOwnNewDelete {
 public:
  static constexpr uint32_t kFirstDue = 5000;

  CVxMessSubInfo(uint32_t id, const vxchar* tag, unsigned count, const VXMS_MESSAGE_CODES* codes, uint32_t period,
                 uint32_t fastPeriod, uint32_t fastWindow);
  bool Carries(uint32_t code) const;
  // Whether it takes part in the regular choice at all: by a rhythm, or
  // for the retry of a failed exchange.
  bool HasRhythm() const { return m_period || m_fastStart || m_retry; }
  // Chosen at now: the next due tick, the fast rhythm ended past its window.
  void Schedule(uint32_t now);
  void SwapBuffers();

  uint32_t m_id;
  VXString m_tag;
  vx_vector<VXMS_MESSAGE_CODES> m_codes;
  uint32_t m_period, m_fastPeriod, m_fastWindow;
  cMemStruct m_a{1, 512}, m_b{1, 512};
  cMemStruct* m_send = &m_a;
  cMemStruct* m_since = &m_b;
  uint32_t m_due;
  uint32_t m_fastStart = 0;  // 0: off; 1 stands for a start at tick 0
  bool m_pending = false;
  // Due once at m_due: a failed exchange of a subscription without a rhythm
  // of its own, whose records would else wait for the next instant one.
  bool m_retry = false;
  bool m_refusalTraced = false;  // once per exchange
};

class VxMessProvider : public CPagingProtNotifier,
                       public IAbstractProcessManagerEx,
                       private VxMessReplyRoute,
                       public VxOwnNewDelete {
 public:
  static constexpr int kPeriod = 3000;
  static constexpr uint32_t kFailureExchangeTime = 30;
  static constexpr uint32_t kRetryDelay = 30000;
  static constexpr unsigned kHostMax = 255;

  VxMessProvider();
  ~VxMessProvider() override;
  VxMessProvider(const VxMessProvider&) = delete;
  VxMessProvider& operator=(const VxMessProvider&) = delete;

  int InitializeEx(unsigned interval, const char* id16, unsigned clientNumber, VxMessErrorHandler* handler);
  void SetExchangeInterval(unsigned seconds);
  unsigned GetExchangeTime() const { return m_exchangeTime; }
  unsigned GetExchangeInterval() const { return m_interval; }
  void SetActive(int active) { m_active = active != 0; }
  int GetActive() const { return m_active ? 1 : 0; }

  int InsertSubInfo(uint32_t id, const vxchar* tag, unsigned count, const VXMS_MESSAGE_CODES* codes, uint32_t period,
                    uint32_t fastPeriod, uint32_t fastWindow);
  int InsertInstantMessCodes(unsigned count, const VXMS_MESSAGE_CODES* codes);
  int AddListener(VxMessListener* listener, unsigned count, const VXMS_MESSAGE_CODES* codes);
  int AddMsgCodes(VxMessListener* listener, unsigned count, const VXMS_MESSAGE_CODES* codes);
  int AddIncommContainer(unsigned count, const VXMS_MESSAGE_CODES* codes);
  // The records queued for the container since the last call, parsed; the
  // arrays stay valid until the next call. A record whose body reaches past
  // its own end is dropped.
  int GetInputMessages(int slot, unsigned* count, unsigned** codes, unsigned** paramCounts, VXMS_PARAM** params);
  int AddSender(VxMessSender* sender);

  // 0 when inactive, or when subscriptions carry the code and none took
  // the record; 1 otherwise (a code nobody carries is dropped by design).
  int AddOutputMessage(VXMS_MESSAGE_CODES code, unsigned count, VXMS_PARAM* params, VXMS_OVERRIDE_TYPES override);
  static int AddMessageBuff(const unsigned char* envelope, unsigned size, cMemStruct* buffer);
  // Drops queued records of the code: all of them (1) or those whose bytes
  // equal the record's (2).
  static void RemoveRecords(cMemStruct& buffer, const unsigned char* record, uint32_t size, int override);

  CVxMessSubInfo* GetMostActualSubInfo(uint32_t now);
  const vx_vector<CVxMessSubInfo*>& Subscriptions() const { return m_subs; }

  IAbstractProcess* OnStartProcess() override;
  int OnGetPeriod() override { return kPeriod; }
  const vxchar* GetProcManTag() const override { return u"VXMS"; }
  void OnPagingProtSuccess(const char* reply, int size, unsigned code) override;
  void OnPagingProtFailure(int code) override;

 private:
  struct Route {
    uint32_t slot = 0;  // target slot + 1; 0: none
    cMemStruct* queue = nullptr;
    uint32_t count = 0;
  };
  struct Target {
    VxMessListener* listener;  // null: an incoming container
  };

  ERoute RouteOf(uint32_t code) override;
  void OnRecord(uint32_t code, uint32_t count, VXMS_PARAM* params) override;
  void OnRawRecord(uint32_t code, const unsigned char* record, uint32_t size) override;
  uint32_t GetInterval() override { return m_interval; }
  void SetInterval(uint32_t seconds) override { m_interval = seconds; }

  int RouteCodes(int slot, unsigned count, const VXMS_MESSAGE_CODES* codes);
  void Queue(CVxMessSubInfo& s, const cMemStruct& record, bool instant, int override, bool& taken);
  CPagingProt* MakeTransport(CVxMessSubInfo& s);
  void RestoreBuffers(CVxMessSubInfo& s);

  vx_vector<Target> m_targets;
  vx_vector<VxMessSender*> m_senders;
  vx_vector<Route> m_routes;
  vx_vector<unsigned> m_inCodes, m_inCounts;
  vx_vector<VXMS_PARAM> m_inParams;
  vx_vector<vx_vector<unsigned char>> m_inBodies;
  uint32_t m_interval = 0;
  uint32_t m_exchangeTime = 3;
  uint32_t m_clientNumber = 0xFFFFFFFF;
  bool m_registrationClosed = false;
  char m_identifier[VxMessFormat::kIdentifierBytes + 1] = {};
  VxMessErrorHandler* m_handler = nullptr;
  bool m_active = true;
  vx_vector<CVxMessSubInfo*> m_subs;
  vx_set<uint32_t> m_instant;
  CVxMessSubInfo* m_current = nullptr;
  bool m_sending = false;
};

// What follows a subscription's lower-case tag in its server's host name
// (a setting; null restores the default).
void VxSetMessHostSuffix(const vxchar* suffix);
const vxchar* VxMessHostSuffix();
