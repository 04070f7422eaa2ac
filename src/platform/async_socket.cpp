/*
 * Runs TCP connects, sends and receives without blocking the caller and tells a listener how each
 * ended. A public call checks the state, puts its arguments into an operation record and hands it
 * to Run, which starts a thread for it or, in synchronous mode, executes it in place. The platform
 * calls write their outcome to that record, and a SOCKET message carries its sequence number
 * through the system queue to Deliver, which joins the thread, copies the outcome into the socket
 * and calls the listener. Close can overtake a running operation, so the record's lock decides
 * which side closes the descriptor.
 */
#include "platform/async_socket.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/memory/memory_boundary.h"
#include "foundation/text/code_page.h"
#include "foundation/time/tick_clock.h"
#include "platform/system_message.h"

namespace {
// The sockets that exist, by address, with their serial numbers: a SOCKET
// message for a deleted socket (or for an earlier socket at the same
// address) is dropped instead of calling freed memory.
std::mutex g_liveLock;
// Counts up from 0 before use, so the first socket gets 1 and a later socket at a reused address
// gets a different serial from its predecessor.
uint64_t g_lastSerial = 0;
vx_map<const IAbstractSocket*, uint64_t>& LiveSockets() {
  static vx_map<const IAbstractSocket*, uint64_t> live;
  return live;
}

uint64_t Enlist(const IAbstractSocket* socket) {
  std::lock_guard<std::mutex> hold(g_liveLock);
  const uint64_t serial = ++g_lastSerial;
  LiveSockets()[socket] = serial;
  return serial;
}

void Delist(const IAbstractSocket* socket) {
  std::lock_guard<std::mutex> hold(g_liveLock);
  LiveSockets().erase(socket);
}

// The stored serial is narrowed to intptr_t just as Report narrows it for the message, so the two
// still match where a pointer has 32 bits.
bool IsLive(const IAbstractSocket* socket, intptr_t serial) {
  std::lock_guard<std::mutex> hold(g_liveLock);
  auto it = LiveSockets().find(socket);
  return it != LiveSockets().end() && static_cast<intptr_t>(it->second) == serial;
}
}  // namespace

namespace {
// The operation the calling thread runs; set around the platform calls.
thread_local VXSocketOperation* t_current = nullptr;
}  // namespace

// Enlisting comes with construction, before any operation can post a report; a report for an
// unlisted socket would be dropped.
VXUniversalSocket::VXUniversalSocket(IAbstractSocketListener& listener, bool async)
    : m_listener(listener), m_async(async), m_serial(Enlist(this)) {
  LIB_SetSystemMessageReceiver(SOCKET, &VXHandleSocketMessage);
}

// Threads are joined before the socket leaves the live list, since a running thread still uses the
// object through its owner pointer.
VXUniversalSocket::~VXUniversalSocket() {
  StopOperations();
  Delist(this);
}

// Valid only on a thread inside RunOperation; elsewhere the pointer is null and must not be
// dereferenced.
VXSocketOperation& VXUniversalSocket::Current() { return *t_current; }

// True means the operation has taken over closing the descriptor, and the caller must not close
// it. False means that no unfinished operation uses it and the caller closes it. Closing at once
// under a blocked thread would let the system give the same number to another file while the
// thread still waits on it.
bool VXUniversalSocket::CancelOperation(int descriptor) {
  if (!m_running || m_running->descriptor != descriptor) return false;
  std::lock_guard<std::recursive_mutex> hold(m_running->lock);
  if (m_running->finished) return false;
  m_running->cancelled = true;
  m_running->closeDescriptor = true;
  _WakeOperation(*m_running);
  return true;
}

void VXUniversalSocket::StopOperations() {
  if (m_running) {
    // The lock is released before the joins below, because the operation's thread needs it to mark
    // itself finished. The finished test matters too: by then the descriptor may be closed and its
    // number in use elsewhere.
    std::lock_guard<std::recursive_mutex> hold(m_running->lock);
    if (!m_running->finished) _WakeOperation(*m_running);
  }
  for (auto& entry : m_inFlight) {
    if (entry.second.haveThread) pthread_join(entry.second.thread, nullptr);
    entry.second.haveThread = false;
  }
}

// Unsigned subtraction stays right when the tick counter wraps: a start of 4294967290 and a
// current tick of 4 give 10.
unsigned VXUniversalSocket::Elapsed() const { return VXGetTickCount() - m_startTick; }

// Null when the record cannot be had; the operation is then refused like
// one whose thread could not start.
std::shared_ptr<VXSocketOperation> VXUniversalSocket::NewOperation(int kind) {
  try {
    auto op = std::allocate_shared<VXSocketOperation>(vx_allocator<VXSocketOperation>());
    op->owner = this;
    op->kind = kind;
    op->startTick = m_startTick;
    // The time-out is copied into the record, so a later SetTimeout affects only operations
    // started after it.
    op->timeout = m_timeout;
    return op;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
}

int VXUniversalSocket::ConnectInternet() {
  m_startTick = VXGetTickCount();
  auto op = NewOperation(VXSOCK_OP_INTERNET);
  return op ? Run(op) : 0;
}

int VXUniversalSocket::Connect(const vxchar* host, unsigned port) {
  m_startTick = VXGetTickCount();
  Create();
  if (!_IsValidSocket()) return 0;
  // States above 2 mean that a connect attempt has been delivered; Send and Receive test the same
  // border from the other side.
  if (m_connectionState > 2) {
    m_error = VXSOCK_ALREADY_CONNECTED;
    return 0;
  }
  if (port >= 65536) {
    m_error = VXSOCK_BAD_ARGUMENT;
    return 0;
  }
  auto op = NewOperation(VXSOCK_OP_CONNECT);
  if (!op) return 0;
  size_t n = 0;
  // The name is copied because the caller's string may be gone when the thread reads it. At most
  // 255 characters are kept, leaving room for the terminator, and a null host becomes an empty
  // name.
  for (; host && host[n] && n < 255; ++n) op->host[n] = host[n];
  op->host[n] = 0;
  op->port = port;
  return Run(op);
}

// The copy comes from the manager as one block, so a send is limited only by
// the largest block it gives; a send it cannot hold is refused with the
// write error (and the manager's failure line), never thrown.
int VXUniversalSocket::Send(const void* data, int length) {
  m_startTick = VXGetTickCount();
  if (m_connectionState <= 2) {
    m_error = VXSOCK_NOT_CONNECTED;
    return 0;
  }
  if (!data || length < 1) {
    m_error = VXSOCK_BAD_ARGUMENT;
    return 0;
  }
  auto op = NewOperation(VXSOCK_OP_SEND);
  if (!op) return 0;
  op->sendData = static_cast<char*>(vx_malloc(static_cast<size_t>(length)));
  if (!op->sendData) {
    m_error = VXSOCK_WRITE;
    return 0;
  }
  std::memcpy(op->sendData, data, static_cast<size_t>(length));
  op->sendLength = static_cast<unsigned>(length);
  return Run(op);
}

// Unlike Send, this keeps the caller's pointer, so the buffer must stay valid until OnReceive has
// been called.
int VXUniversalSocket::Receive(void* buffer, int length) {
  m_startTick = VXGetTickCount();
  if (m_connectionState <= 2) {
    m_error = VXSOCK_NOT_CONNECTED;
    return 0;
  }
  // A zero length starts no operation: the listener is called from inside this call, before it
  // returns.
  if (length == 0) {
    m_receiveBuffer = buffer;
    m_receiveLength = 0;
    OnReceive();
    return 1;
  }
  // A negative length is as unusable as a missing buffer.
  if (!buffer || length < 0) {
    m_error = VXSOCK_BAD_ARGUMENT;
    return 0;
  }
  auto op = NewOperation(VXSOCK_OP_RECEIVE);
  if (!op) return 0;
  op->receiveBuffer = buffer;
  op->receiveLength = length;
  return Run(op);
}

// The close report is posted while the running operation's lock is held: the
// cancelled operation can only finish, and post its error, after it, so the
// listener hears the close first however the threads are scheduled.
int VXUniversalSocket::Close() {
  // The shared pointer keeps the record, and the lock inside it, alive while the lock is held. The
  // lock has to be recursive, because _Close reaches CancelOperation, which takes it again on the
  // same thread.
  const std::shared_ptr<VXSocketOperation> running = m_running;
  std::unique_lock<std::recursive_mutex> hold;
  if (running) hold = std::unique_lock<std::recursive_mutex>(running->lock);
  if (!_Close()) return 0;
  Report(VXSOCK_OP_CLOSE, 0);
  return 1;
}

int VXUniversalSocket::SetTimeout(unsigned seconds) {
  m_timeout = seconds;
  return 1;
}

// Enters the operation in m_inFlight before it runs, since Deliver finds it there by sequence
// number. Neither that map nor m_running has a lock, so these calls and the message delivery
// belong on one thread.
int VXUniversalSocket::Run(const std::shared_ptr<VXSocketOperation>& op) {
  op->sequence = ++m_lastSequence;
  if (op->sequence == 0) op->sequence = ++m_lastSequence;  // 0 names Close's report
  _OperationStarting(*op);
  Flight* flight;
  try {
    flight = &m_inFlight[op->sequence];
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
  flight->operation = op;
  m_running = op;
  // Even in synchronous mode the outcome goes through the message queue, so the listener hears it
  // at delivery and not inside the call.
  if (!m_async) {
    RunOperation(*op);
    return 1;
  }
  // No report will come for a thread that never started, so the entry is taken back here and the
  // caller learns of the failure from the 0.
  if (pthread_create(&flight->thread, nullptr, &VXUniversalSocket::ThreadMain, op.get()) != 0) {
    m_inFlight.erase(op->sequence);
    m_running.reset();
    return 0;
  }
  flight->haveThread = true;
  return 1;
}

// The record outlives the thread: its flight entry is erased only after the
// thread has been joined.
void* VXUniversalSocket::ThreadMain(void* operation) {
  auto* op = static_cast<VXSocketOperation*>(operation);
  op->owner->RunOperation(*op);
  return nullptr;
}

// The platform calls reach their record through the thread's current pointer, which is why it is
// set before the switch and cleared after it.
void VXUniversalSocket::RunOperation(VXSocketOperation& op) {
  t_current = &op;
  switch (op.kind) {
    case VXSOCK_OP_INTERNET:
      if (!_ConnectInternet()) op.error = VXSOCK_INTERNET;
      break;
    case VXSOCK_OP_CONNECT:
      _Connect(op.host, op.port);
      break;
    case VXSOCK_OP_SEND:
      _Send(op.sendData, op.sendLength);
      break;
    case VXSOCK_OP_RECEIVE:
      _Receive(static_cast<char*>(op.receiveBuffer), static_cast<unsigned>(op.receiveLength));
      break;
  }
  t_current = nullptr;
  {
    // Marking the operation finished and closing its descriptor happen under one lock.
    // CancelOperation thus sees either an unfinished operation, which will close the descriptor
    // itself, or a finished one, which leaves that to the caller.
    std::lock_guard<std::recursive_mutex> hold(op.lock);
    op.finished = true;
    // A connect that Close overtook did not give a usable connection,
    // whatever the platform call returned.
    if (op.cancelled && op.kind == VXSOCK_OP_CONNECT && op.error == VXSOCK_OK) {
      op.error = VXSOCK_NOT_CONNECTED;
      op.detail = -1;
    }
    _OperationFinished(op);
  }
  Report(op.kind, op.sequence);
}

// A report the queue cannot take is lost (posting never throws, so the
// operation thread ends normally).
void VXUniversalSocket::Report(int operation, uint32_t sequence) {
  // The cast to IAbstractSocket gives the same address that Enlist stored as the key, which IsLive
  // needs to find the socket.
  AddSystemMessage(SOCKET, operation, reinterpret_cast<intptr_t>(static_cast<IAbstractSocket*>(this)),
                   static_cast<intptr_t>(m_serial), static_cast<intptr_t>(sequence));
}

void VXUniversalSocket::Deliver(int operation, uint32_t sequence) {
  auto it = m_inFlight.find(sequence);
  if (it == m_inFlight.end()) {
    // Close reports with sequence 0, which Run never assigns, so it finds no entry and lands here.
    // Any other report without an entry is ignored.
    if (operation == VXSOCK_OP_CLOSE) OnClose();
    return;
  }
  // Joined before the entry goes, because the thread may still be returning from its report and
  // its record must outlive it.
  if (it->second.haveThread) pthread_join(it->second.thread, nullptr);
  std::shared_ptr<VXSocketOperation> op = std::move(it->second.operation);
  m_inFlight.erase(it);
  // A newer operation may already have taken m_running, and it must then stay there so that Close
  // can still cancel it.
  if (m_running == op) m_running.reset();
  m_error = op->error;
  m_detail = op->detail;
  // Restores this operation's own start, so the elapsed time given to the listener is not measured
  // from a later call.
  m_startTick = op->startTick;
  switch (op->kind) {
    case VXSOCK_OP_INTERNET: OnInternet(); break;
    case VXSOCK_OP_CONNECT:
      // A finished attempt counts whatever its result, unless Close took the
      // socket away meanwhile.
      if (!op->cancelled) m_connectionState = 3;
      // The state is set before the callback, so the listener may already call Send or Receive
      // from inside it.
      OnConnect();
      break;
    case VXSOCK_OP_SEND: OnSend(); break;
    case VXSOCK_OP_RECEIVE:
      m_receiveBuffer = op->receiveBuffer;
      m_receiveLength = op->receiveLength;
      OnReceive();
      break;
  }
}

void VXUniversalSocket::OnInternet() { m_listener.OnInternetConnect(m_error, static_cast<int>(Elapsed())); }
void VXUniversalSocket::OnConnect() { m_listener.OnConnect(m_error, static_cast<int>(Elapsed())); }
void VXUniversalSocket::OnSend() { m_listener.OnSend(m_error, static_cast<int>(Elapsed())); }
void VXUniversalSocket::OnReceive() {
  m_listener.OnReceive(m_receiveBuffer, m_receiveLength, m_error, static_cast<int>(Elapsed()));
}
void VXUniversalSocket::OnClose() { m_listener.OnClose(m_error); }

// ---- BSD sockets ----

VXAndroidSocket::VXAndroidSocket(IAbstractSocketListener& listener) : VXUniversalSocket(listener) {}

// The socket is closed and its threads are joined here, while virtual calls still reach this
// class. In the base destructor the wake and finish steps of this class could no longer be called.
VXAndroidSocket::~VXAndroidSocket() {
  _Close();
  StopOperations();
}

// An existing descriptor makes this fail with a detail of -1 instead of being replaced, so it
// cannot be leaked by a second call.
int VXAndroidSocket::_Create() {
  m_error = VXSOCK_CREATE;
  if (m_socket > 0) {
    m_detail = -1;
    return 0;
  }
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    m_detail = errno;
    return 0;
  }
  m_socket = fd;
  m_error = VXSOCK_OK;
  m_detail = 0;
  return 1;
}

bool VXAndroidSocket::Cancelled() {
  VXSocketOperation& op = Current();
  std::lock_guard<std::recursive_mutex> hold(op.lock);
  return op.cancelled;
}

// The detail holds a system error number, a resolver code, or -1 when Close overtook the attempt.
// The constant 0 lets callers return the call directly.
int VXAndroidSocket::ConnectFailed(int detail) {
  Current().detail = detail;
  Current().error = VXSOCK_NOT_CONNECTED;
  return 0;
}

// The connect is started non-blocking and waited for without a time-out,
// which is a blocking connect that Close can wake: a shutdown interrupts
// the wait, and a Close that came before the connect is seen right after it.
namespace {
// Atomic because it may be set on one thread while a connect reads it on another.
std::atomic<vx_socket_address_hook> g_addressHook{nullptr};
}  // namespace

void vx_set_socket_address_hook(vx_socket_address_hook hook) { g_addressHook = hook; }

int VXAndroidSocket::_Connect(const vxchar* host, unsigned port) {
  VXSocketOperation& op = Current();
  op.error = VXSOCK_NOT_CONNECTED;
  char name[256];
  FromUnicode(name, host);
  if (const vx_socket_address_hook hook = g_addressHook) hook(name, sizeof name, &port);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(name, nullptr, &hints, &found);
  // The resolver has its own error codes; only EAI_SYSTEM says that the cause is in errno.
  if (rc != 0 || !found) return ConnectFailed(rc == EAI_SYSTEM ? errno : rc);
  sockaddr_in address{};
  std::memcpy(&address, found->ai_addr, sizeof address);
  freeaddrinfo(found);
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port & 0xFFFF));
  // Taken from the record, because Close sets the socket's own member to 0 while the operation may
  // still be running.
  const int fd = op.descriptor;
  // The name lookup cannot be woken by a shutdown, so a Close during it is noticed only here.
  if (Cancelled()) return ConnectFailed(-1);
  // The descriptor stays non-blocking afterwards, which is why the send and receive loops treat
  // EAGAIN as a reason to wait again.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS) return ConnectFailed(errno);
    if (Cancelled()) return ConnectFailed(-1);
    pollfd wait{fd, POLLOUT, 0};
    while (::poll(&wait, 1, -1) < 0) {
      if (errno != EINTR) return ConnectFailed(errno);
    }
    int failure = 0;
    socklen_t size = sizeof failure;
    // Becoming writable only says that the attempt ended; SO_ERROR tells whether it succeeded.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0) return ConnectFailed(errno);
    if (failure != 0) return ConnectFailed(failure);
  }
  if (Cancelled()) return ConnectFailed(-1);
  op.error = VXSOCK_OK;
  op.detail = 0;
  return 1;
}

// A time-out, a failed select and an exceptional condition all end the same way, with VXSOCK_WAIT
// and a detail of -1. A time-out of 0 does not wait at all and only tests the present state.
bool VXAndroidSocket::_WaitForSocket(bool forReading) {
  VXSocketOperation& op = Current();
  const int fd = op.descriptor;
  // select cannot watch descriptors at or above FD_SETSIZE.
  if (fd <= 0 || fd >= FD_SETSIZE) {
    op.error = VXSOCK_WAIT;
    op.detail = -1;
    return false;
  }
  fd_set ready, broken;
  FD_ZERO(&ready);
  FD_ZERO(&broken);
  FD_SET(fd, &ready);
  FD_SET(fd, &broken);
  // Filled anew for each wait, so the limit applies to each pause in the traffic and not to the
  // transfer as a whole.
  timeval wait{static_cast<time_t>(op.timeout), 0};
  int n = forReading ? select(fd + 1, &ready, nullptr, &broken, &wait)
                     : select(fd + 1, nullptr, &ready, &broken, &wait);
  if (n > 0 && !FD_ISSET(fd, &broken) && FD_ISSET(fd, &ready)) return true;
  op.error = VXSOCK_WAIT;
  op.detail = -1;
  return false;
}

// Repeats until everything is written: if 3000 of 5000 bytes go out first, the next round sends
// 2000 from offset 3000. A failed wait leaves its own error code in place of the write error.
int VXAndroidSocket::_Send(const char* data, unsigned length) {
  VXSocketOperation& op = Current();
  op.error = VXSOCK_WRITE;
  for (unsigned done = 0; done < length;) {
    if (!_WaitForSocket(false)) return 0;
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE could
    // end the process.
    ssize_t n = ::send(op.descriptor, data + done, length - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      op.detail = errno;
      op.error = VXSOCK_WRITE;
      return 0;
    }
    done += static_cast<unsigned>(n);
  }
  op.error = VXSOCK_OK;
  op.detail = 0;
  return 1;
}

// Succeeds only when the full length has arrived. If 10 bytes are asked for and the peer closes
// after 6, the result is the read error with detail 0, although the 6 bytes are already in the
// buffer.
int VXAndroidSocket::_Receive(char* buffer, unsigned length) {
  VXSocketOperation& op = Current();
  op.error = VXSOCK_READ;
  for (unsigned done = 0; done < length;) {
    if (!_WaitForSocket(true)) return 0;
    ssize_t n = ::recv(op.descriptor, buffer + done, length - done, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n < 1) {
      op.detail = n == 0 ? 0 : errno;
      op.error = VXSOCK_READ;
      return 0;
    }
    done += static_cast<unsigned>(n);
  }
  op.error = VXSOCK_OK;
  op.detail = 0;
  return 1;
}

// Returns 0 when there is no socket, so a repeated close reports nothing. The descriptor is closed
// here only if CancelOperation did not pass that duty to the running operation.
int VXAndroidSocket::_Close() {
  if (m_socket <= 0) return 0;
  m_connectionState = 1;
  if (!CancelOperation(m_socket)) ::close(m_socket);
  m_socket = 0;
  m_connectionState = 0;
  m_error = VXSOCK_OK;
  m_detail = 0;
  return 1;
}

// A shutdown wakes a thread blocked in poll or select but keeps the descriptor number reserved
// until the operation closes it.
void VXAndroidSocket::_WakeOperation(VXSocketOperation& op) {
  if (op.descriptor > 0) ::shutdown(op.descriptor, SHUT_RDWR);
}

// Called with the operation's lock held; clearing the flag keeps the descriptor from being closed
// twice.
void VXAndroidSocket::_OperationFinished(VXSocketOperation& op) {
  if (op.closeDescriptor && op.descriptor > 0) ::close(op.descriptor);
  op.closeDescriptor = false;
}

IAbstractSocket* CreateSocket(IAbstractSocketListener* listener) {
  try {
    return new VXAndroidSocket(*listener);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
}

// The pointer from the message is only looked up, not dereferenced, until the live list confirms
// both address and serial.
void VXHandleSocketMessage(const tagSystemMsg& msg) {
  auto* socket = reinterpret_cast<IAbstractSocket*>(msg.p2);
  if (!socket || !IsLive(socket, msg.p3)) return;
  // Every live socket is a universal socket: only its constructor enlists.
  static_cast<VXUniversalSocket*>(socket)->Deliver(static_cast<int>(msg.p1),
                                                   static_cast<uint32_t>(msg.p4));
}

// Nothing is dialled here: connecting and disconnecting both just report success, so an internet
// operation ends without touching the network.
int VXInternetConnect(int) { return 1; }
void VXInternetGetAvailableConnections(vx_vector<VXString>&) {}
void VXInternetSetConnectionName(const vxchar*) {}
const vxchar* VXInternetGetConnectionName() { return nullptr; }

namespace {
// Stays null until SetInternetConnect is called; the default connection is not installed by
// itself.
VXInternetConnection* g_internetConnect = nullptr;
}  // namespace

bool VXInternetConnection::Connect() {
  VXInternetConnect(1);
  return true;
}

bool VXInternetConnection::Disconnect() {
  VXInternetConnect(0);
  return true;
}

VXInternetConnection* GetDefaultInternetConnect() {
  static VXInternetConnection connection;
  return &connection;
}
void IAbstractSocket::SetInternetConnect(VXInternetConnection* connection) {
  g_internetConnect = connection;
}
VXInternetConnection* IAbstractSocket::GetInternetConnect() { return g_internetConnect; }
