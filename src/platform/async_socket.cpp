#include "platform/async_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/text/code_page.h"
#include "foundation/time/tick_clock.h"
#include "platform/system_message.h"

namespace {
// The sockets that exist, by address, with their serial numbers: a SOCKET
// message for a deleted socket (or for an earlier socket at the same
// address) is dropped instead of calling freed memory.
std::mutex g_liveLock;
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

bool IsLive(const IAbstractSocket* socket, intptr_t serial) {
  std::lock_guard<std::mutex> hold(g_liveLock);
  auto it = LiveSockets().find(socket);
  return it != LiveSockets().end() && static_cast<intptr_t>(it->second) == serial;
}
}  // namespace

VXUniversalSocket::VXUniversalSocket(IAbstractSocketListener& listener, bool async)
    : m_listener(listener), m_async(async), m_serial(Enlist(this)) {
  LIB_SetSystemMessageReceiver(SOCKET, &VXHandleSocketMessage);
}

VXUniversalSocket::~VXUniversalSocket() {
  JoinLastThread();
  Delist(this);
}

void VXUniversalSocket::StopOperation() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_busy) _WakeOperation();
  }
  JoinLastThread();
}

void VXUniversalSocket::JoinLastThread() {
  if (!m_haveThread) return;
  pthread_join(m_thread, nullptr);
  m_haveThread = false;
}

unsigned VXUniversalSocket::Elapsed() const { return VXGetTickCount() - m_startTick; }

int VXUniversalSocket::ConnectInternet() {
  m_startTick = VXGetTickCount();
  m_operation = VXSOCK_OP_INTERNET;
  return Run();
}

int VXUniversalSocket::Connect(const vxchar* host, unsigned port) {
  m_startTick = VXGetTickCount();
  Create();
  if (!_IsValidSocket()) return 0;
  if (m_connectionState > 2) {
    m_error = VXSOCK_ALREADY_CONNECTED;
    return 0;
  }
  if (port >= 65536) {
    m_error = VXSOCK_BAD_ARGUMENT;
    return 0;
  }
  size_t n = 0;
  for (; host && host[n] && n < 255; ++n) m_host[n] = host[n];
  m_host[n] = 0;
  m_port = port;
  m_operation = VXSOCK_OP_CONNECT;
  return Run();
}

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
  m_sendBuffer.assign(static_cast<const char*>(data), static_cast<const char*>(data) + length);
  m_operation = VXSOCK_OP_SEND;
  return Run();
}

int VXUniversalSocket::Receive(void* buffer, int length) {
  m_startTick = VXGetTickCount();
  if (m_connectionState <= 2) {
    m_error = VXSOCK_NOT_CONNECTED;
    return 0;
  }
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
  m_receiveBuffer = buffer;
  m_receiveLength = length;
  m_operation = VXSOCK_OP_RECEIVE;
  return Run();
}

int VXUniversalSocket::Close() {
  if (!_Close()) return 0;
  Report(VXSOCK_OP_CLOSE);
  return 1;
}

int VXUniversalSocket::SetTimeout(unsigned seconds) {
  m_timeout = seconds;
  return 1;
}

int VXUniversalSocket::Run() {
  JoinLastThread();  // the previous thread has posted its report and is ending
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_busy = true;
    _OperationStarting();
  }
  if (!m_async) {
    ThreadMain(this);
    return 1;
  }
  if (pthread_create(&m_thread, nullptr, &VXUniversalSocket::ThreadMain, this) != 0) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_busy = false;
    _OperationFinished();
    return 0;
  }
  m_haveThread = true;
  return 1;
}

void* VXUniversalSocket::ThreadMain(void* self) {
  static_cast<VXUniversalSocket*>(self)->RunBody();
  return nullptr;
}

void VXUniversalSocket::RunBody() {
  const int operation = m_operation;
  switch (operation) {
    case VXSOCK_OP_INTERNET:
      if (!_ConnectInternet()) m_error = VXSOCK_INTERNET;
      break;
    case VXSOCK_OP_CONNECT:
      _Connect(m_host, m_port);
      break;
    case VXSOCK_OP_SEND:
      _Send(m_sendBuffer.data(), static_cast<unsigned>(m_sendBuffer.size()));
      break;
    case VXSOCK_OP_RECEIVE:
      _Receive(static_cast<char*>(m_receiveBuffer), static_cast<unsigned>(m_receiveLength));
      break;
  }
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // A finished connect attempt counts whatever its result, unless Close
    // took the socket away meanwhile.
    if (operation == VXSOCK_OP_CONNECT && _IsValidSocket()) m_connectionState = 3;
    m_busy = false;
    _OperationFinished();
  }
  Report(operation);
}

void VXUniversalSocket::Report(int operation) {
  AddSystemMessage(SOCKET, operation, reinterpret_cast<intptr_t>(static_cast<IAbstractSocket*>(this)),
                   static_cast<intptr_t>(m_serial));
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

VXAndroidSocket::~VXAndroidSocket() {
  StopOperation();
  if (m_socket > 0) ::close(m_socket);
}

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

bool VXAndroidSocket::ClosedMeanwhile() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_socket != m_operationSocket;
}

// Close resets the error state to 0 and may do so while a connect runs, so
// each failure states its error again rather than leaving a success behind.
int VXAndroidSocket::ConnectFailed(int detail) {
  m_detail = detail;
  m_error = VXSOCK_NOT_CONNECTED;
  return 0;
}

int VXAndroidSocket::_Connect(const vxchar* host, unsigned port) {
  m_error = VXSOCK_NOT_CONNECTED;
  char name[256];
  FromUnicode(name, host);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(name, nullptr, &hints, &found);
  if (rc != 0 || !found) {
    m_detail = rc == EAI_SYSTEM ? errno : rc;
    m_error = VXSOCK_NOT_CONNECTED;
    return 0;
  }
  sockaddr_in address{};
  std::memcpy(&address, found->ai_addr, sizeof address);
  freeaddrinfo(found);
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port & 0xFFFF));
  if (ClosedMeanwhile()) return ConnectFailed(-1);
  if (::connect(m_operationSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    return ConnectFailed(errno);
  // Close may have raced the connect itself; the attempt then counts as failed.
  if (ClosedMeanwhile()) return ConnectFailed(-1);
  fcntl(m_operationSocket, F_SETFL, fcntl(m_operationSocket, F_GETFL) | O_NONBLOCK);
  m_error = VXSOCK_OK;
  m_detail = 0;
  return 1;
}

bool VXAndroidSocket::_WaitForSocket(bool forReading) {
  const int fd = m_operationSocket;
  // select cannot watch descriptors at or above FD_SETSIZE.
  if (fd <= 0 || fd >= FD_SETSIZE) {
    m_error = VXSOCK_WAIT;
    m_detail = -1;
    return false;
  }
  fd_set ready, broken;
  FD_ZERO(&ready);
  FD_ZERO(&broken);
  FD_SET(fd, &ready);
  FD_SET(fd, &broken);
  timeval wait{static_cast<time_t>(m_timeout), 0};
  int n = forReading ? select(fd + 1, &ready, nullptr, &broken, &wait)
                     : select(fd + 1, nullptr, &ready, &broken, &wait);
  if (n > 0 && !FD_ISSET(fd, &broken) && FD_ISSET(fd, &ready)) return true;
  m_error = VXSOCK_WAIT;
  m_detail = -1;
  return false;
}

int VXAndroidSocket::_Send(const char* data, unsigned length) {
  m_error = VXSOCK_WRITE;
  for (unsigned done = 0; done < length;) {
    if (!_WaitForSocket(false)) return 0;
    ssize_t n = ::send(m_operationSocket, data + done, length - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      m_detail = errno;
      m_error = VXSOCK_WRITE;
      return 0;
    }
    done += static_cast<unsigned>(n);
  }
  m_error = VXSOCK_OK;
  m_detail = 0;
  return 1;
}

int VXAndroidSocket::_Receive(char* buffer, unsigned length) {
  m_error = VXSOCK_READ;
  for (unsigned done = 0; done < length;) {
    if (!_WaitForSocket(true)) return 0;
    ssize_t n = ::recv(m_operationSocket, buffer + done, length - done, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n < 1) {
      m_detail = n == 0 ? 0 : errno;
      m_error = VXSOCK_READ;
      return 0;
    }
    done += static_cast<unsigned>(n);
  }
  m_error = VXSOCK_OK;
  m_detail = 0;
  return 1;
}

int VXAndroidSocket::_Close() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_socket <= 0) return 0;
  m_connectionState = 1;
  if (m_busy && m_operationSocket == m_socket) {
    _WakeOperation();
    m_deferredClose = m_socket;
  } else {
    ::close(m_socket);
  }
  m_socket = 0;
  m_connectionState = 0;
  m_error = VXSOCK_OK;
  m_detail = 0;
  return 1;
}

void VXAndroidSocket::_WakeOperation() {
  if (m_operationSocket > 0) ::shutdown(m_operationSocket, SHUT_RDWR);
}

void VXAndroidSocket::_OperationFinished() {
  if (m_deferredClose > 0) ::close(m_deferredClose);
  m_deferredClose = 0;
}

IAbstractSocket* CreateSocket(IAbstractSocketListener* listener) {
  return new VXAndroidSocket(*listener);
}

void VXHandleSocketMessage(const tagSystemMsg& msg) {
  auto* socket = reinterpret_cast<IAbstractSocket*>(msg.p2);
  if (!socket || !IsLive(socket, msg.p3)) return;
  switch (msg.p1) {
    case VXSOCK_OP_INTERNET: socket->OnInternet(); break;
    case VXSOCK_OP_CONNECT: socket->OnConnect(); break;
    case VXSOCK_OP_SEND: socket->OnSend(); break;
    case VXSOCK_OP_RECEIVE: socket->OnReceive(); break;
    case VXSOCK_OP_CLOSE: socket->OnClose(); break;
  }
}

int VXInternetConnect(int) { return 1; }
void VXInternetGetAvailableConnections(vx_vector<VXString>&) {}
void VXInternetSetConnectionName(const vxchar*) {}
const vxchar* VXInternetGetConnectionName() { return nullptr; }
