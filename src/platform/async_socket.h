// Asynchronous TCP sockets: the socket and listener interfaces, the universal
// socket that runs each operation in a short-lived thread and reports it by a
// SOCKET system message, the BSD-socket implementation, the factory and the
// internet-connection functions (no-ops here). Platform layer.
//
// Threads and lifetime:
// - Connect, Send, Receive and Close are called on the engine thread; each
//   started operation runs in a thread of its own that posts exactly one
//   SOCKET message (p1 = operation 1..4, p2 = the IAbstractSocket*, p3 = the
//   socket's serial number, p4 = the operation's sequence number) and ends.
//   Close posts operation 5 itself when it closed a descriptor.
// - Each started operation owns a state record (VXSocketOperation): its
//   descriptor, arguments, copy of the data to send, time-out, result and
//   the hand-over flags it shares with Close. The operation thread reads and
//   writes only that record, never the socket, so a Close followed at once
//   by a new Connect never mixes the two attempts.
// - The SOCKET receiver (registered with the queue when a socket is made)
//   finds the record by its sequence number, joins its thread, copies its
//   result into the socket's error state and calls the socket's On*
//   operation on the engine thread, which calls the listener. The owner
//   should keep the socket alive until every message it caused has been
//   handled. Deleting it earlier is safe but loses those callbacks: the
//   destructor wakes and joins the running threads, and the receiver drops
//   a message whose socket no longer exists; the serial number in p3 keeps a
//   new socket made at the freed address from taking a stale one.
// - Close while an operation runs marks it cancelled and shuts its
//   descriptor down (the operation then fails and reports its error; a
//   cancelled connect never reports success; the close is always heard
//   before that error), and leaves closing that
//   descriptor to the operation, so a descriptor number is never released
//   while a thread may still use it.
// - One operation at a time per socket; the next is started from the
//   listener callback of the previous one.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <memory>
#include <mutex>

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"
#include "foundation/text/wide_string.h"

struct tagSystemMsg;
// The device's internet connection the sockets share: opening and closing
// it asks the platform (VXInternetConnect), whose host keeps the link.
class VXInternetConnection {
 public:
  virtual ~VXInternetConnection() = default;
  virtual bool Connect();
  virtual bool Disconnect();
};
// The one process-wide connection.
VXInternetConnection* GetDefaultInternetConnect();

class IAbstractSocket {
 public:
  virtual ~IAbstractSocket() = default;
  // The connection every socket uses; the controller hands it over at start.
  static void SetInternetConnect(VXInternetConnection* connection);
  static VXInternetConnection* GetInternetConnect();
  virtual int ConnectInternet() = 0;
  virtual int Connect(const vxchar* host, unsigned port) = 0;
  virtual int Close() = 0;
  virtual int SetTimeout(unsigned seconds) = 0;
  virtual int SetConnectionTimeout(unsigned) { return 0; }
  virtual int Send(const void* data, int length) = 0;
  virtual int Receive(void* buffer, int length) = 0;
  virtual int IsAsyncSocket() { return 1; }
  virtual void OnInternet() {}
  virtual void OnConnect() {}
  virtual void OnSend() {}
  virtual void OnReceive() {}
  virtual void OnClose() {}
  virtual void DoInternet() {}
  virtual void DoConnect() {}
  virtual void DoSend() {}
  virtual void DoReceive() {}
  virtual void DoClose() {}
};

class IAbstractSocketListener {
 public:
  virtual ~IAbstractSocketListener() = default;
  virtual void OnInternetConnect(int error, int elapsed) = 0;
  virtual void OnConnect(int error, int elapsed) = 0;
  virtual void OnClose(int error) = 0;
  virtual void OnReceive(void* buffer, int length, int error, int elapsed) = 0;
  virtual void OnSend(int error, int elapsed) = 0;
};

// Error states the listener receives.
enum VX_SOCKET_ERROR {
  VXSOCK_OK = 0,
  VXSOCK_CREATE = 2,
  VXSOCK_INTERNET = 3,
  VXSOCK_BAD_ARGUMENT = 4,
  VXSOCK_NOT_CONNECTED = 5,
  VXSOCK_ALREADY_CONNECTED = 6,
  VXSOCK_WRITE = 7,
  VXSOCK_READ = 8,
  VXSOCK_WAIT = 9,
};

// Operation numbers carried in p1 of a SOCKET message.
enum VX_SOCKET_OPERATION {
  VXSOCK_OP_INTERNET = 1,
  VXSOCK_OP_CONNECT = 2,
  VXSOCK_OP_SEND = 3,
  VXSOCK_OP_RECEIVE = 4,
  VXSOCK_OP_CLOSE = 5,
};

// The state one started operation owns; the engine thread fills it before
// the thread starts and reads the result after joining it.
struct VXSocketOperation {
  VXSocketOperation() = default;
  VXSocketOperation(const VXSocketOperation&) = delete;
  VXSocketOperation& operator=(const VXSocketOperation&) = delete;
  ~VXSocketOperation() { vx_free(sendData); }

  class VXUniversalSocket* owner = nullptr;
  int kind = 0;  // VX_SOCKET_OPERATION
  uint32_t sequence = 0;
  uint32_t startTick = 0;
  uint32_t timeout = 170;
  int descriptor = 0;
  vxchar host[256] = {};
  uint32_t port = 0;
  char* sendData = nullptr;  // the operation's own copy (vx_malloc)
  unsigned sendLength = 0;
  void* receiveBuffer = nullptr;
  int receiveLength = 0;
  // Written by the operation thread.
  int error = 0;
  int detail = 0;
  // The hand-over with Close, under `lock`.
  std::recursive_mutex lock;  // Close holds it while cancelling (see Close)
  bool finished = false;
  bool cancelled = false;
  bool closeDescriptor = false;
};

class VXUniversalSocket : public IAbstractSocket {
 public:
  explicit VXUniversalSocket(IAbstractSocketListener& listener, bool async = true);
  ~VXUniversalSocket() override;

  int ConnectInternet() override;
  int Connect(const vxchar* host, unsigned port) override;
  int Close() override;
  int SetTimeout(unsigned seconds) override;
  int Send(const void* data, int length) override;
  int Receive(void* buffer, int length) override;
  int IsAsyncSocket() override { return m_async ? 1 : 0; }
  void OnInternet() override;
  void OnConnect() override;
  void OnSend() override;
  void OnReceive() override;
  void OnClose() override;

  virtual int Create() { return _Create(); }
  int GetError() const { return m_error; }
  int GetConnectionState() const { return m_connectionState; }

  // The SOCKET receiver's entry: the report of operation `sequence` (0 for
  // the report of Close) reaches the listener.
  void Deliver(int operation, uint32_t sequence);

 protected:
  virtual int _Create() = 0;
  virtual int _ConnectInternet() = 0;
  virtual int _Connect(const vxchar* host, unsigned port) = 0;
  virtual int _Send(const char* data, unsigned length) = 0;
  virtual int _Receive(char* buffer, unsigned length) = 0;
  virtual int _Close() = 0;
  virtual int _IsValidSocket() = 0;
  // On the engine thread just before an operation thread starts, and on
  // that thread, under the operation's lock, when it has finished.
  virtual void _OperationStarting(VXSocketOperation&) {}
  virtual void _OperationFinished(VXSocketOperation&) {}
  // Wakes a running operation (its lock held).
  virtual void _WakeOperation(VXSocketOperation&) {}

  // The operation run by the calling thread, for _Connect, _Send, _Receive.
  static VXSocketOperation& Current();
  // Marks the running operation cancelled and wakes it; true when it was
  // still running (it then closes its own descriptor).
  bool CancelOperation(int descriptor);
  // Wakes the running operation and joins every operation thread; the most
  // derived destructor calls it before its own members go.
  void StopOperations();

  // Engine-thread state.
  int m_error = 0;
  int m_detail = 0;
  int m_connectionState = 0;
  uint32_t m_timeout = 170;

 private:
  struct Flight {
    std::shared_ptr<VXSocketOperation> operation;
    pthread_t thread{};
    bool haveThread = false;
  };
  int Run(const std::shared_ptr<VXSocketOperation>& operation);
  void RunOperation(VXSocketOperation& operation);
  void Report(int operation, uint32_t sequence);
  std::shared_ptr<VXSocketOperation> NewOperation(int kind);
  static void* ThreadMain(void* operation);
  unsigned Elapsed() const;

  IAbstractSocketListener& m_listener;
  bool m_async;
  vx_map<uint32_t, Flight> m_inFlight;  // started, report not yet delivered
  std::shared_ptr<VXSocketOperation> m_running;  // the last operation started
  uint32_t m_lastSequence = 0;
  void* m_receiveBuffer = nullptr;
  int m_receiveLength = 0;
  uint32_t m_startTick = 0;
  const uint64_t m_serial;  // names this socket in its messages (p3)
};

class VXAndroidSocket : public VXUniversalSocket {
 public:
  explicit VXAndroidSocket(IAbstractSocketListener& listener);
  ~VXAndroidSocket() override;
  int GetErrorDetail() const { return m_detail; }

 protected:
  int _Create() override;
  int _ConnectInternet() override { return 1; }
  int _Connect(const vxchar* host, unsigned port) override;
  int _Send(const char* data, unsigned length) override;
  int _Receive(char* buffer, unsigned length) override;
  int _Close() override;
  int _IsValidSocket() override { return m_socket > 0 ? 1 : 0; }
  void _OperationStarting(VXSocketOperation& op) override { op.descriptor = m_socket; }
  void _OperationFinished(VXSocketOperation& op) override;
  void _WakeOperation(VXSocketOperation& op) override;

 private:
  static bool _WaitForSocket(bool forReading);
  static bool Cancelled();
  static int ConnectFailed(int detail);

  int m_socket = 0;
};

IAbstractSocket* CreateSocket(IAbstractSocketListener* listener);

// The SOCKET receiver: calls OnInternet .. OnClose (p1 = 1..5) on the socket
// at p2. Registered with the queue by every socket's constructor.
void VXHandleSocketMessage(const tagSystemMsg& msg);

int VXInternetConnect(int);
void VXInternetGetAvailableConnections(vx_vector<VXString>& list);
void VXInternetSetConnectionName(const vxchar* name);
const vxchar* VXInternetGetConnectionName();

// Test seam: while set, every connect hands the host name (a buffer of size
// bytes) and port to the hook, which may change both before the name is
// resolved; a JVM scenario points the servers' names at its loopback peers.
// Null resolves names as they are.
typedef void (*vx_socket_address_hook)(char* name, unsigned size, unsigned* port);
void vx_set_socket_address_hook(vx_socket_address_hook hook);
