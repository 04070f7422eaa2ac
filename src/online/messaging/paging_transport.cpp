#include "online/messaging/paging_transport.h"

#include <cstring>
#include <new>

#include "online/messaging/le_words.h"

namespace {

const unsigned char kTag[4] = {'B', 'B', '0', '1'};

// The deployment names the host; a name that resolves nowhere keeps an
// unconfigured build from talking to anyone.
const vxchar kDefaultHost[] = u"messages.trevalo.invalid";
VXString& FallbackHost() {
  static VXString host(kDefaultHost);
  return host;
}

}  // namespace

void VxSetPagingFallbackHost(const vxchar* host) { FallbackHost() = host ? host : kDefaultHost; }
const vxchar* VxPagingFallbackHost() { return FallbackHost().c_str(); }

CPagingProt::CPagingProt(CPagingProtNotifier* notifier) : m_notifier(notifier) {
  SetPrefix(u"VXMS");
  SetTimeout(kTimeoutSeconds);
}

CPagingProt* CPagingProt::Create(CPagingProtNotifier* notifier, const char* request, int size) {
  if (size < 0 || (size > 0 && !request)) return nullptr;
  CPagingProt* p = nullptr;
  try {
    p = new CPagingProt(notifier);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (size > 0 && !p->SetBuffer(request, unsigned(size))) {
    delete p;
    return nullptr;
  }
  return p;
}

void CPagingProt::OnFailure(int code) {
  if (m_notifier) m_notifier->OnPagingProtFailure(code);
}

CInetAddr CPagingProt::GetInetAddr() {
  CInetAddr a;
  a.host = VxPagingFallbackHost();
  a.port = kDefaultPort;
  return a;
}

int CPagingProt::StartProtocol(int) {
  c_protocol_tag tag;
  std::memcpy(tag.bytes, kTag, 4);
  return SendProtocolTag(kSendTag, tag);
}

int CPagingProt::Fail(const vxchar* text, int number, int code) {
  DoWriteHistory(text, number, code);
  ProcessFailure(text, code);
  return 0;
}

void CPagingProt::OnSend(int err, int) {
  Entry entry(*this);
  if (err != 0) {
    Fail(u"on send", CurAction(), kSrvProtNet);
    return;
  }
  switch (CurAction()) {
    case kSendTag:
      DoWriteHistory(u"size", int(GetBufferSize()), 0);
      SendBuffer(kSendRequest);
      return;
    case kSendRequest: Receive(kReceiveSize, m_replySize, 4); return;
    default: Fail(u"unknown action for send", -1, kSrvProtUnknown); return;
  }
}

void CPagingProt::OnReceive(void*, int, int err, int) {
  Entry entry(*this);
  if (err != 0) {
    Fail(u"on recv", CurAction(), kSrvProtNet);
    return;
  }
  switch (CurAction()) {
    case kReceiveSize: OnReceiveSize(); return;
    case kReceiveData: OnReceiveData(); return;
    default: Fail(u"unknown action for receive", -1, kSrvProtUnknown); return;
  }
}

// The size word counts itself. Sizes that cannot hold it, or that no reply
// comes near, fail before anything is allocated or received for them.
int CPagingProt::OnReceiveSize() {
  const uint32_t size = VxMsGetU32(m_replySize);
  if (size == 0) return Fail(u"ORS - BuffSize > 0", 0, kSrvProtInvalidData);
  if (size < 4) return Fail(u"ORS - BuffSize >= 4", int(size), kSrvProtInvalidData);
  if (size > kMaxReply) return Fail(u"ORS - BuffSize <= 16 MiB", int(size), kSrvProtInvalidData);
  unsigned char* buffer = static_cast<unsigned char*>(AllocBuffer(size));
  if (!buffer) return Fail(u"ORS - AllocBuffer", int(size), kSrvProtMemory);
  DoWriteHistory(u"size", int(size), 0);
  std::memcpy(buffer, m_replySize, 4);
  return Receive(kReceiveData, buffer + 4, int(size - 4));
}

int CPagingProt::OnReceiveData() {
  if (m_notifier) m_notifier->OnPagingProtSuccess(static_cast<const char*>(GetBuffer()), int(GetBufferSize()), 0);
  return SuccessfullyEnded();
}
