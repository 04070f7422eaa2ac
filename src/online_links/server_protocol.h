// The least server-protocol base the lower layers' exchanges run on until
// the online services grow their own: one exchange with a server over the
// platform's asynchronous sockets, started as a process of the foundation's
// process manager (IAbstractProtocol, IAbstractProtocolEx, CInetAddr, the
// error codes). Online links.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/runtime/process_manager.h"
#include "foundation/text/wide_string.h"
#include "platform/async_socket.h"

class IAbstractProtocolHistory;
class IAbstractSocketFactory;
class CSrvProtUserData;

// One server address.
struct CInetAddr {
  VXString host;
  uint32_t port = 0;
};

// The failure codes every protocol reports.
enum ESrvProtError {
  kSrvProtOk = 0,
  kSrvProtUnknown = 1,  // a step that failed
  kSrvProtMemory = 2,
  kSrvProtNet = 3,
  kSrvProtAccess = 4,
  kSrvProtDb = 5,
  kSrvProtFile = 6,
  kSrvProtLogic = 7,
  kSrvProtInvalidData = 8,
  kSrvProtNoData = 9,
};
// A server's 16-bit answer other than 1 as a failure code.
int SrvProtErrorCodeConvertFromOld(int answer);
// The code's text in failure lines of the history, and its text in the
// user's language (the language pack's "@" key, through the translator).
VXString GetSrvProtErrorCodeString(int code);
VXString GetSrvProtErrorCodeLocalString(int code);

class IAbstractProtocol;
// Takes an ended protocol instead of letting it delete itself.
class IAbstractProtocolOwner {
 public:
  virtual ~IAbstractProtocolOwner() = default;
  virtual void OnProtocolEnded(IAbstractProtocol* protocol) = 0;
};

// One exchange: a process the protocol manager starts and the listener of
// its own socket. It lives from its creation until its socket reports the
// close, then deletes itself; nothing may touch it after that.
class IAbstractProtocol : public IAbstractProcess, public IAbstractSocketListener, public VxOwnNewDelete {
 public:
  struct c_protocol_tag {
    unsigned char bytes[4];
  };
  static constexpr int kTypeTag = 0x4B434F53;  // "SOCK"

  IAbstractProtocol();
  ~IAbstractProtocol() override;
  IAbstractProtocol(const IAbstractProtocol&) = delete;
  IAbstractProtocol& operator=(const IAbstractProtocol&) = delete;

  void StartProcess() override;
  void OnProcessStoppingInitiated() override { ClearNotifier(); }
  void OnProcessAbortInitiated() override;
  vxulong GetHangUpDelayTicks() override;
  int GetTypeTag() override { return kTypeTag; }
  const vxchar* GetProcessTag() const override { return m_prefix.c_str(); }
  // Features drop their owner's pointer, so a stopped exchange tells nobody.
  virtual void ClearNotifier() {}

  void OnInternetConnect(int err, int elapsed) override;
  void OnConnect(int err, int elapsed) override;
  void OnClose(int err) override;

  void SetHistoric(IAbstractProtocolHistory* history) { m_history = history; }
  IAbstractProtocolHistory* GetHistoric() const { return m_history; }
  void SetSocketFactory(IAbstractSocketFactory* factory) { m_factory = factory; }
  void SetPrefix(const vxchar* prefix) { m_prefix = prefix ? prefix : u""; }
  // Seconds of every socket wait.
  void SetTimeout(unsigned seconds);
  // The exchange uses only this address (a null host is empty).
  void SetInetAddr(const CInetAddr& address);
  void SetInetAddr(const vxchar* host, int port);
  // The n addresses, tried in this order.
  void SetInetAddrCont(unsigned n, const CInetAddr* list);
  // Null: the protocol deletes itself once its socket has closed.
  void SetProtocolOwner(IAbstractProtocolOwner* owner) { m_protocolOwner = owner; }
  bool IsAsyncSocket() const { return m_socket && m_socket->IsAsyncSocket(); }
  int CurAction() const { return m_action; }

 protected:
  virtual void OnFailure(int code) = 0;
  virtual CInetAddr GetInetAddr() = 0;
  virtual int StartProtocol(int elapsed) = 0;
  virtual bool NeedToStartProtocol() { return true; }

  // The buffer keeps its content up to the new size; null for 0 or no memory.
  void* AllocBuffer(unsigned n);
  // n = 0 empties the buffer (null); otherwise its start, null for no memory.
  void* SetBuffer(const void* p, unsigned n);
  // n = 0 leaves the buffer as it is.
  void* AppendToBuffer(const void* p, unsigned n);
  void* GetBuffer() { return m_buffer.empty() ? nullptr : m_buffer.data(); }
  unsigned GetBufferSize() const { return unsigned(m_buffer.size()); }

  // 1 when the operation started; 0 when it did not and the protocol failed.
  int Send(int action, const void* p, int n);
  int Receive(int action, void* p, int n);
  int SendBuffer(int action) { return Send(action, GetBuffer(), int(GetBufferSize())); }
  int ReceiveBuffer(int action) { return Receive(action, GetBuffer(), int(GetBufferSize())); }
  int SendProtocolTag(int action, const c_protocol_tag& tag) { return Send(action, tag.bytes, 4); }
  // The buffer's size as four little-endian bytes.
  int SendBufferSize(int action);
  // number 0 writes an ok line whatever err is; otherwise a non-zero err
  // fails the protocol with it and returns 0.
  int WriteHistory(const vxchar* text, int number, int err);
  // Not ok fails the protocol with code 1, the line numbered -1 for 0.
  int WriteHistory(const vxchar* text, int number, bool ok);
  void DoWriteHistory(const vxchar* text, int number, int err);

  int SuccessfullyEnded();
  // Runs once: the owner hears of the failure unless the exchange is being
  // stopped.
  void ProcessFailure(const vxchar* text, int code);

  // Held by every entry from the socket or the manager: a close the socket
  // cannot report itself is handled when the outermost entry returns, so no
  // step deletes the object under its own feet.
  class Entry {
   public:
    explicit Entry(IAbstractProtocol& p) : m_p(p) { ++p.m_depth; }
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

   private:
    IAbstractProtocol& m_p;
  };

 private:
  void CloseSocket();
  void ConnectInternet();
  void ConnectSocket();
  void EndProcess();
  void Release();

  IAbstractSocket* m_socket = nullptr;
  IAbstractProtocolHistory* m_history = nullptr;
  IAbstractSocketFactory* m_factory = nullptr;
  IAbstractProtocolOwner* m_protocolOwner = nullptr;
  VXString m_prefix;
  VXString m_host;
  uint32_t m_port = 0;
  vx_vector<CInetAddr> m_addresses;  // consumed from the front
  bool m_failed = false;
  bool m_succeeded = false;
  bool m_connected = false;
  bool m_historyOpen = false;
  bool m_ended = false;    // the manager was told
  bool m_closing = false;  // the socket's close was asked for
  bool m_dropNow = false;  // ended before any socket work
  int m_action = -1;
  vx_vector<unsigned char> m_buffer;
  unsigned char m_sentSize[4] = {};  // alive until its send completes
  bool m_async = true;
  uint32_t m_lastActivity = 0;
  unsigned m_timeout = 0;  // 0: the socket's own
  int m_depth = 0;
  bool m_closeNow = false;
  int m_closeError = 0;
};

// Every send and receive completion becomes one ManageEvent call, so an
// exchange is a state machine over the current action; it also sends the
// client identity record.
class IAbstractProtocolEx : public IAbstractProtocol {
 public:
  void OnReceive(void* buffer, int size, int err, int elapsed) override;
  void OnSend(int err, int elapsed) override;

 protected:
  virtual int ManageEvent(int /*err*/) { return 0; }
  // Writes the record's history line first; 0 without sending (and without
  // failing) when the record cannot be made.
  int SendUserData(int action, const CSrvProtUserData& user);
  // Who and which client: the login and the client number, never the
  // password nor anything else of the record.
  void UserDataToHistory(const CSrvProtUserData& user);
};
