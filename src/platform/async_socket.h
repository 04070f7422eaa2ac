// Asynchronous TCP sockets: the socket and listener interfaces, the universal
// socket that runs each operation in a short-lived thread and reports it by a
// SOCKET system message, the BSD-socket implementation, the factory and the
// internet-connection functions (no-ops here). Platform layer.
//
// Threads and lifetime:
// - Connect, Send, Receive and Close are called on the engine thread; each
//   started operation runs in a thread of its own that posts exactly one
//   SOCKET message (p1 = operation 1..4, p2 = the IAbstractSocket*) and ends.
//   Close posts operation 5 itself when it closed a descriptor.
// - The SOCKET receiver (registered with the queue when a socket is made)
//   calls the socket's On* operation on the engine thread, which calls the
//   listener. The owner should keep the socket object alive until every
//   message it caused has been handled. Deleting it earlier is safe but
//   loses those callbacks: the destructor wakes and joins a running
//   operation thread, and the receiver drops a message whose socket no
//   longer exists. Each message also carries the socket's serial number in
//   p3, so a new socket made at the freed address never takes a stale one.
// - Close while an operation runs shuts the descriptor down (the operation
//   then fails and reports its error) and leaves closing it to that thread,
//   so a descriptor number is never released while a thread may still use it
//   and a reused number can never be hit by a stale operation.
// - One operation at a time per socket; the next is started from the
//   listener callback of the previous one.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"
#include "foundation/text/wide_string.h"

struct tagSystemMsg;

class IAbstractSocket {
 public:
  virtual ~IAbstractSocket() = default;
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

 protected:
  virtual int _Create() = 0;
  virtual int _ConnectInternet() = 0;
  virtual int _Connect(const vxchar* host, unsigned port) = 0;
  virtual int _Send(const char* data, unsigned length) = 0;
  virtual int _Receive(char* buffer, unsigned length) = 0;
  virtual int _Close() = 0;
  virtual int _IsValidSocket() = 0;
  // Called on the engine thread just before an operation thread starts, and
  // by that thread, under the socket lock, when it has finished.
  virtual void _OperationStarting() {}
  virtual void _OperationFinished() {}
  // Wakes a running operation thread and waits for it; the most derived
  // destructor calls it before its own members go.
  void StopOperation();
  virtual void _WakeOperation() {}

  std::mutex m_lock;  // guards the hand-over between Close and the thread
  bool m_busy = false;
  // Atomic because Close on the engine thread and a woken operation thread
  // may both write them.
  std::atomic<int> m_error{0};
  std::atomic<int> m_connectionState{0};
  std::atomic<uint32_t> m_timeout{170};

 private:
  int Run();
  void RunBody();
  void Report(int operation);
  void JoinLastThread();
  static void* ThreadMain(void* self);
  unsigned Elapsed() const;

  IAbstractSocketListener& m_listener;
  bool m_async;
  pthread_t m_thread{};
  bool m_haveThread = false;
  vx_vector<char> m_sendBuffer;
  void* m_receiveBuffer = nullptr;
  int m_receiveLength = 0;
  uint32_t m_startTick = 0;
  uint32_t m_port = 0;
  vxchar m_host[256] = {};
  int m_operation = 0;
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
  void _OperationStarting() override { m_operationSocket = m_socket; }
  void _OperationFinished() override;
  void _WakeOperation() override;

 private:
  bool _WaitForSocket(bool forReading);
  bool ClosedMeanwhile();
  int ConnectFailed(int detail);

  int m_socket = 0;
  std::atomic<int> m_detail{0};
  int m_operationSocket = 0;  // the descriptor the running operation uses
  int m_deferredClose = 0;    // closed by Close while in use: the thread closes it
};

IAbstractSocket* CreateSocket(IAbstractSocketListener* listener);

// The SOCKET receiver: calls OnInternet .. OnClose (p1 = 1..5) on the socket
// at p2. Registered with the queue by every socket's constructor.
void VXHandleSocketMessage(const tagSystemMsg& msg);

int VXInternetConnect(int);
void VXInternetGetAvailableConnections(vx_vector<VXString>& list);
void VXInternetSetConnectionName(const vxchar* name);
const vxchar* VXInternetGetConnectionName();
