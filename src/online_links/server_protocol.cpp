#include "online_links/server_protocol.h"

#include <cstring>

#include "foundation/memory/memory_boundary.h"
#include "foundation/time/tick_clock.h"
#include "online_links/history_sink.h"
#include "platform/command_interface.h"
#include "platform/server_identity.h"
#include "platform/socket_factory.h"
#include "platform/text_translator.h"

int SrvProtErrorCodeConvertFromOld(int answer) {
  static const int kCodes[] = {kSrvProtUnknown, kSrvProtOk,          kSrvProtUnknown, kSrvProtUnknown, kSrvProtUnknown,
                               kSrvProtUnknown, kSrvProtInvalidData, kSrvProtAccess,  kSrvProtUnknown, kSrvProtLogic,
                               kSrvProtInvalidData, kSrvProtUnknown, kSrvProtDb};
  const unsigned a = unsigned(answer);
  return a < sizeof kCodes / sizeof kCodes[0] ? kCodes[a] : kSrvProtUnknown;
}

VXString GetSrvProtErrorCodeString(int code) {
  static const vxchar* const kTexts[] = {u"OK",          nullptr,         nullptr,        u"net error",
                                         u"access denied", nullptr,       u"file error", u"logic error",
                                         u"invalid data"};
  const unsigned c = unsigned(code);
  if (c < sizeof kTexts / sizeof kTexts[0] && kTexts[c]) return VXString(kTexts[c]);
  VXString text;
  text.Format(u"unknown error (%d)", code);
  return text;
}

VXString GetSrvProtErrorCodeLocalString(int code) {
  static const vxchar* const kKeys[] = {u"@OK",          u"@unknown error", u"@memory error", u"@net error",
                                        u"@access denied", u"@DB error",    u"@file error",   u"@logic error",
                                        u"@invalid data", u"@no data"};
  const unsigned c = unsigned(code);
  const vxchar* key = c < sizeof kKeys / sizeof kKeys[0] ? kKeys[c] : u"@unknown error";
  vxchar text[256];
  VxTranslateText(text, 256, key);
  return VXString(text);
}

IAbstractProtocol::Entry::~Entry() {
  IAbstractProtocol& p = m_p;
  if (--p.m_depth != 0) return;
  if (p.m_dropNow) {
    if (p.m_history) p.m_history->CloseHistory();
    p.Release();
  } else if (p.m_closeNow) {
    p.m_closeNow = false;
    p.OnClose(p.m_closeError);
  }
}

IAbstractProtocol::IAbstractProtocol() : m_lastActivity(VXGetTickCount()) {}

IAbstractProtocol::~IAbstractProtocol() {
  if (m_socket && m_factory) m_factory->AsfDeleteSocket(m_socket);
}

void IAbstractProtocol::SetTimeout(unsigned seconds) {
  m_timeout = seconds;
  if (m_socket) m_socket->SetTimeout(seconds);
}

void IAbstractProtocol::SetInetAddr(const CInetAddr& address) {
  m_addresses.clear();
  m_addresses.push_back(address);
}

void IAbstractProtocol::SetInetAddr(const vxchar* host, int port) {
  CInetAddr address;
  address.host = host ? host : u"";
  address.port = uint32_t(port);
  SetInetAddr(address);
}

void IAbstractProtocol::SetInetAddrCont(unsigned n, const CInetAddr* list) {
  m_addresses.clear();
  if (list) m_addresses.assign(list, list + n);
}

vxulong IAbstractProtocol::GetHangUpDelayTicks() { return VXGetTickCount() - m_lastActivity; }

void* IAbstractProtocol::AllocBuffer(unsigned n) {
  if (n == 0) return nullptr;
  try {
    m_buffer.resize(n);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
  return m_buffer.data();
}

void* IAbstractProtocol::SetBuffer(const void* p, unsigned n) {
  if (n == 0) {
    m_buffer.clear();
    return nullptr;
  }
  void* start = AllocBuffer(n);
  if (start) std::memcpy(start, p, n);
  return start;
}

void* IAbstractProtocol::AppendToBuffer(const void* p, unsigned n) {
  if (n == 0) return GetBuffer();
  const size_t old = m_buffer.size();
  if (size_t(n) > size_t(UINT32_MAX) - old) return nullptr;
  unsigned char* start = static_cast<unsigned char*>(AllocBuffer(unsigned(old + n)));
  if (start) std::memcpy(start + old, p, n);
  return start;
}

void IAbstractProtocol::DoWriteHistory(const vxchar* text, int number, int err) {
  if (m_history) m_history->DoWriteHistory(m_prefix.c_str(), text, number, err);
}

int IAbstractProtocol::WriteHistory(const vxchar* text, int number, int err) {
  if (number == 0) {
    DoWriteHistory(text, 0, 0);
    return 1;
  }
  DoWriteHistory(text, number, err);
  if (err == 0) return 1;
  ProcessFailure(text, err);
  return 0;
}

int IAbstractProtocol::WriteHistory(const vxchar* text, int number, bool ok) {
  if (ok) {
    DoWriteHistory(text, number, 0);
    return 1;
  }
  DoWriteHistory(text, number ? number : -1, kSrvProtUnknown);
  ProcessFailure(text, kSrvProtUnknown);
  return 0;
}

void IAbstractProtocol::StartProcess() {
  Entry entry(*this);
  if (m_history) m_history->OpenHistory(m_prefix.c_str());
  if (!NeedToStartProtocol()) {
    EndProcess();
    m_dropNow = true;
    return;
  }
  DoWriteHistory(u"StartProcess ", 0, 0);
  m_lastActivity = VXGetTickCount();
  if (!m_socket) {
    if (!m_factory) m_factory = GetSocketFactory();
    m_socket = m_factory ? m_factory->AsfCreateSocket(*this) : nullptr;
    if (!m_socket) {
      // No failure report: the exchange never began.
      DoWriteHistory(u"socket creating", 1, kSrvProtNet);
      EndProcess();
      m_dropNow = true;
      return;
    }
    if (m_timeout) m_socket->SetTimeout(m_timeout);
  }
  m_async = IsAsyncSocket();
  if (m_addresses.empty()) m_addresses.push_back(GetInetAddr());
  ConnectInternet();
  // A synchronous socket has run the whole exchange inside its calls.
  if (!m_async) CloseSocket();
}

void IAbstractProtocol::ConnectInternet() {
  m_lastActivity = VXGetTickCount();
  const int started = m_socket->ConnectInternet();
  DoWriteHistory(u"conn inet", 0, started ? 0 : kSrvProtUnknown);
  if (!started) ProcessFailure(u"conn inet", kSrvProtUnknown);
}

void IAbstractProtocol::OnInternetConnect(int err, int) {
  Entry entry(*this);
  if (err == 0) {
    ConnectSocket();
    return;
  }
  DoWriteHistory(u"Failed connected Internet", err, kSrvProtNet);
  ProcessFailure(u"Failed connected Internet", kSrvProtNet);
}

void IAbstractProtocol::ConnectSocket() {
  if (m_addresses.empty()) {
    DoWriteHistory(u"No more IP addr", 1, kSrvProtNet);
    ProcessFailure(u"No more IP addr", kSrvProtNet);
    return;
  }
  m_host = m_addresses.front().host;
  m_port = m_addresses.front().port;
  m_addresses.erase(m_addresses.begin());
  DoWriteHistory(m_host.c_str(), int(m_port), 0);
  m_lastActivity = VXGetTickCount();
  const int started = m_socket->Connect(m_host.c_str(), m_port);
  DoWriteHistory(u"conn sock", 0, started ? 0 : kSrvProtUnknown);
  if (!started) ProcessFailure(u"conn sock", kSrvProtUnknown);
}

void IAbstractProtocol::OnConnect(int err, int elapsed) {
  Entry entry(*this);
  if (err == 0) {
    m_connected = true;
    DoWriteHistory(u"on conn sock", 0, 0);
    StartProtocol(elapsed);
    return;
  }
  DoWriteHistory(u"on conn sock", err, kSrvProtNet);
  if (m_addresses.empty()) {
    ProcessFailure(u"on conn sock", kSrvProtNet);
    return;
  }
  // The close report tries the next address.
  CloseSocket();
  m_closing = false;
}

void IAbstractProtocol::CloseSocket() {
  if (m_closing) return;
  m_closing = true;
  DoWriteHistory(u"closing sock", 0, 0);
  if (!m_socket || !m_socket->Close()) {
    // Nothing open, so no report comes: the outermost entry closes.
    m_closeNow = true;
    m_closeError = 0;
  }
}

void IAbstractProtocol::OnClose(int err) {
  if (!m_connected && !m_addresses.empty() && !m_failed) {
    Entry entry(*this);
    ConnectSocket();
    return;
  }
  m_closing = true;
  if (m_succeeded && err == 0) {
    DoWriteHistory(u"closed sock", 0, 0);
  } else {
    DoWriteHistory(u"closed sock", err ? err : -1, kSrvProtUnknown);
    ProcessFailure(u"closed sock", kSrvProtUnknown);
  }
  if (m_history) m_history->CloseHistory();
  Release();
}

void IAbstractProtocol::Release() {
  if (m_protocolOwner)
    m_protocolOwner->OnProtocolEnded(this);
  else
    delete this;
}

void IAbstractProtocol::OnProcessAbortInitiated() {
  if (m_socket && m_factory) {
    m_factory->AsfAbortSocket(m_socket);
    return;
  }
  OnClose(-2);
}

void IAbstractProtocol::EndProcess() {
  if (m_ended) return;
  m_ended = true;
  ProcessEnded();
}

int IAbstractProtocol::SuccessfullyEnded() {
  DoWriteHistory(u"Succ ended", 0, 0);
  m_succeeded = true;
  EndProcess();
  if (!m_async) return 1;
  CloseSocket();
  return 0;
}

void IAbstractProtocol::ProcessFailure(const vxchar*, int code) {
  if (m_failed) return;
  m_failed = true;
  if (!m_stopRequested) OnFailure(code);
  if (m_factory) m_factory->AsfOnSocketFailed();
  EndProcess();
  if (m_async) CloseSocket();
}

int IAbstractProtocol::SendBufferSize(int action) {
  const uint32_t size = GetBufferSize();
  for (int i = 0; i < 4; ++i) m_sentSize[i] = static_cast<unsigned char>(size >> (8 * i));
  return Send(action, m_sentSize, 4);
}

int IAbstractProtocol::Send(int action, const void* p, int n) {
  if (!m_socket) return 0;
  m_action = action;
  m_lastActivity = VXGetTickCount();
  const int started = m_socket->Send(p, n);
  return WriteHistory(u"send", action, started ? 0 : int(kSrvProtNet));
}

int IAbstractProtocol::Receive(int action, void* p, int n) {
  if (!m_socket) return 0;
  m_action = action;
  m_lastActivity = VXGetTickCount();
  const int started = m_socket->Receive(p, n);
  return WriteHistory(u"recv", action, started ? 0 : int(kSrvProtNet));
}

// ---- the extended protocol ----

void IAbstractProtocolEx::OnReceive(void*, int, int err, int) {
  Entry entry(*this);
  ManageEvent(err);
}

void IAbstractProtocolEx::OnSend(int err, int) {
  Entry entry(*this);
  ManageEvent(err);
}

void IAbstractProtocolEx::UserDataToHistory(const CSrvProtUserData& user) {
  VXString number;
  if (user.flags & CSrvProtUserData::kClientNumber) number.Format(u"0x%x", unsigned(user.clientNumber));
  VXString line = VXString(u"user: L\"") + ((user.flags & CSrvProtUserData::kLogin) ? user.login : u"") +
                  u"\" T\"" + number + u"\"";
  DoWriteHistory(line.c_str(), 0, 0);
}

int IAbstractProtocolEx::SendUserData(int action, const CSrvProtUserData& user) {
  UserDataToHistory(user);
  void* buffer = AllocBuffer(1024);
  unsigned long size = 1024;
  if (!buffer || !user.Save(buffer, size)) return 0;
  return Send(action, buffer, int(size));
}
