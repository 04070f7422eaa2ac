#include "online/messaging/message_provider.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/time/tick_clock.h"
#include "online/messaging/le_words.h"
#include "platform/command_interface.h"

namespace {

const vxchar kDefaultSuffix[] = u".trevalo.invalid";
VXString& HostSuffix() {
  static VXString suffix(kDefaultSuffix);
  return suffix;
}

const unsigned char* Bytes(const cMemStruct& m) { return m.getAll(nullptr); }

}  // namespace

void VxSetMessHostSuffix(const vxchar* suffix) { HostSuffix() = suffix ? suffix : kDefaultSuffix; }
const vxchar* VxMessHostSuffix() { return HostSuffix().c_str(); }

// ---- one subscription ----

CVxMessSubInfo::CVxMessSubInfo(uint32_t id, const vxchar* tag, unsigned count, const VXMS_MESSAGE_CODES* codes,
                               uint32_t period, uint32_t fastPeriod, uint32_t fastWindow)
    : m_id(id),
      m_tag(tag ? tag : u""),
      m_codes(codes, codes + (codes ? count : 0)),
      m_period(period),
      m_fastPeriod(fastPeriod),
      m_fastWindow(fastWindow),
      m_due(VXGetTickCount() + std::min(period, kFirstDue)) {}

bool CVxMessSubInfo::Carries(uint32_t code) const {
  return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

void CVxMessSubInfo::Schedule(uint32_t now) {
  uint32_t interval = m_period;
  if (m_fastStart && int32_t(now - m_fastStart) <= int32_t(m_fastWindow))
    interval = m_fastPeriod;
  else
    m_fastStart = 0;
  m_pending = false;
  m_retry = false;
  m_due = now + interval;
}

void CVxMessSubInfo::SwapBuffers() { std::swap(m_send, m_since); }

// ---- the provider ----

VxMessProvider::VxMessProvider() = default;

VxMessProvider::~VxMessProvider() {
  for (Route& r : m_routes) delete r.queue;
  for (CVxMessSubInfo* s : m_subs) delete s;
}

int VxMessProvider::InitializeEx(unsigned interval, const char* id16, unsigned clientNumber,
                                 VxMessErrorHandler* handler) {
  unsigned k = 0;
  for (const char* c = id16; c && *c && k < VxMessFormat::kIdentifierBytes; ++c)
    if (*c != '-') m_identifier[k++] = *c;
  m_identifier[k] = 0;
  m_clientNumber = clientNumber;
  m_handler = handler;
  SetExchangeInterval(interval);
  return 1;
}

void VxMessProvider::SetExchangeInterval(unsigned seconds) {
  m_interval = m_exchangeTime = seconds ? seconds : VxMessReply::kDisabledInterval;
}

int VxMessProvider::InsertSubInfo(uint32_t id, const vxchar* tag, unsigned count, const VXMS_MESSAGE_CODES* codes,
                                  uint32_t period, uint32_t fastPeriod, uint32_t fastWindow) {
  try {
    m_subs.reserve(m_subs.size() + 1);
    m_subs.push_back(new CVxMessSubInfo(id, tag, count, codes, period, fastPeriod, fastWindow));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int VxMessProvider::InsertInstantMessCodes(unsigned count, const VXMS_MESSAGE_CODES* codes) {
  try {
    for (unsigned i = 0; codes && i < count; ++i) m_instant.insert(codes[i]);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int VxMessProvider::RouteCodes(int slot, unsigned count, const VXMS_MESSAGE_CODES* codes) {
  try {
    for (unsigned i = 0; codes && i < count; ++i) {
      if (codes[i] >= m_routes.size()) m_routes.resize(size_t(codes[i]) + 1);
      m_routes[codes[i]].slot = uint32_t(slot) + 1;
    }
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return slot;
}

int VxMessProvider::AddListener(VxMessListener* listener, unsigned count, const VXMS_MESSAGE_CODES* codes) {
  if (!listener) return -1;
  try {
    m_targets.push_back(Target{listener});
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return RouteCodes(int(m_targets.size()) - 1, count, codes);
}

int VxMessProvider::AddMsgCodes(VxMessListener* listener, unsigned count, const VXMS_MESSAGE_CODES* codes) {
  for (size_t i = 0; listener && i < m_targets.size(); ++i)
    if (m_targets[i].listener == listener) return RouteCodes(int(i), count, codes);
  return AddListener(listener, count, codes);
}

int VxMessProvider::AddIncommContainer(unsigned count, const VXMS_MESSAGE_CODES* codes) {
  if (m_registrationClosed) return -1;
  try {
    m_targets.push_back(Target{nullptr});
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return RouteCodes(int(m_targets.size()) - 1, count, codes);
}

int VxMessProvider::AddSender(VxMessSender* sender) {
  if (m_registrationClosed || !sender) return -1;
  try {
    m_senders.push_back(sender);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return int(m_senders.size()) - 1;
}

VxMessReplyRoute::ERoute VxMessProvider::RouteOf(uint32_t code) {
  if (code >= m_routes.size() || !m_routes[code].slot) return kNoRoute;
  return m_targets[m_routes[code].slot - 1].listener ? kListener : kContainer;
}

void VxMessProvider::OnRecord(uint32_t code, uint32_t count, VXMS_PARAM* params) {
  m_targets[m_routes[code].slot - 1].listener->IncomMessage(code, count, params);
}

void VxMessProvider::OnRawRecord(uint32_t code, const unsigned char* record, uint32_t size) {
  Route& r = m_routes[code];
  if (!r.queue) r.queue = new cMemStruct(1, 1024);
  if (r.queue->add(size, nullptr, record)) ++r.count;
}

int VxMessProvider::GetInputMessages(int slot, unsigned* count, unsigned** codes, unsigned** paramCounts,
                                     VXMS_PARAM** params) {
  m_inCodes.clear();
  m_inCounts.clear();
  m_inParams.clear();
  m_inBodies.clear();
  try {
    for (uint32_t code = 0; code < m_routes.size(); ++code) {
      Route& r = m_routes[code];
      if (r.slot != uint32_t(slot) + 1 || !r.queue) continue;
      unsigned n = 0;
      const unsigned char* at = r.queue->getAll(&n);
      const unsigned char* end = at + n;
      // The walk queued only records whose head and parameters fit.
      while (at && end - at >= VxMessFormat::kRecordHead) {
        const uint32_t length = VxMsGetU32(at), k = VxMsGetU32(at + 8);
        if (VxMessReply::ParseParams(at, k, at + length, m_inParams, m_inBodies)) {
          m_inCodes.push_back(VxMsGetU32(at + 4));
          m_inCounts.push_back(k);
        }
        at += length;
      }
      delete r.queue;
      r.queue = nullptr;
      r.count = 0;
    }
  } catch (...) {
    VxRethrowUnlessNoMemory();
    m_inCodes.clear();
    m_inCounts.clear();
    m_inParams.clear();
    m_inBodies.clear();
  }
  VxMessReply::FixBodies(m_inParams.data(), m_inParams.size(), m_inBodies);
  if (count) *count = unsigned(m_inCodes.size());
  if (codes) *codes = m_inCodes.data();
  if (paramCounts) *paramCounts = m_inCounts.data();
  if (params) *params = m_inParams.data();
  return 1;
}

// ---- queuing ----

void VxMessProvider::RemoveRecords(cMemStruct& buffer, const unsigned char* record, uint32_t size, int override) {
  unsigned n = 0;
  unsigned char* h = buffer.getAll(&n);
  if (!h || n < VxMessFormat::kHeaderSize || VxMessFormat::RecordCount(buffer) == 0) return;
  const uint32_t code = VxMsGetU32(record + 4);
  uint32_t kept = 0;
  unsigned to = VxMessFormat::kHeaderSize;
  // Records only move toward the front, so the walk rebuilds in place.
  for (unsigned at = VxMsGetU32(h + 12); at + VxMessFormat::kRecordHead <= n;) {
    const uint32_t length = VxMsGetU32(h + at);
    if (length < VxMessFormat::kRecordHead || length > n - at) break;
    const bool same = VxMsGetU32(h + at + 4) == code &&
                      (override == VXMS_OVERRIDE_REPLACE || (length == size && !std::memcmp(h + at, record, size)));
    if (!same) {
      std::memmove(h + to, h + at, length);
      to += length;
      ++kept;
    }
    at += length;
  }
  buffer.truncate(to);
  VxMsPutU32(h, to);
  VxMsPutU32(h + 28, kept);
}

void VxMessProvider::Queue(CVxMessSubInfo& s, const cMemStruct& record, bool instant, int override, bool& taken) {
  if (instant) {
    s.m_pending = true;
    if (s.m_fastPeriod) s.m_fastStart = std::max<uint32_t>(VXGetTickCount(), 1);
  }
  const unsigned char* r = Bytes(record);
  const uint32_t size = record.getCount();
  if (override != VXMS_OVERRIDE_ADD) {
    RemoveRecords(*s.m_since, r, size, override);
    RemoveRecords(*s.m_send, r, size, override);
  }
  if (VxMessFormat::AddToBuff(r, size, *s.m_since)) {
    taken = true;
  } else if (!s.m_refusalTraced) {
    s.m_refusalTraced = true;
    trace("VXMS %s: record of code %u refused", s.m_tag.GetAString().c_str(), unsigned(VxMsGetU32(r + 4)));
  }
  VxMessFormat::AddToBuff(r, size, *s.m_send);
}

int VxMessProvider::AddOutputMessage(VXMS_MESSAGE_CODES code, unsigned count, VXMS_PARAM* params,
                                     VXMS_OVERRIDE_TYPES override) {
  if (!m_active) return 0;
  const bool instant = !m_sending && m_instant.count(code);
  bool carried = false, taken = false;
  cMemStruct record(1, 512);
  const bool formed = VxMessFormat::FormMessage(code, count, params, record) == 1;
  for (CVxMessSubInfo* s : m_subs) {
    if (!s->Carries(code)) continue;
    carried = true;
    if (formed) Queue(*s, record, instant, override, taken);
  }
  if (carried && !formed) trace("VXMS: record of code %u not formed", unsigned(code));
  return !carried || taken ? 1 : 0;
}

int VxMessProvider::AddMessageBuff(const unsigned char* envelope, unsigned size, cMemStruct* buffer) {
  if (!envelope || size < VxMessFormat::kHeaderSize || !buffer) return 0;
  const uint32_t first = VxMsGetU32(envelope + 12);
  if (first < VxMessFormat::kHeaderSize || first > size) return 0;
  if (buffer->getCount() < VxMessFormat::kHeaderSize) {
    buffer->truncate(0);
    return buffer->add(size, nullptr, envelope) ? 1 : 0;
  }
  if (!buffer->add(size - first, nullptr, envelope + first)) return 0;
  unsigned char* h = buffer->getAll(nullptr);
  VxMsPutU32(h, buffer->getCount());
  VxMsPutU32(h + 28, VxMsGetU32(h + 28) + VxMsGetU32(envelope + 28));
  return 1;
}

// ---- exchanges ----

CVxMessSubInfo* VxMessProvider::GetMostActualSubInfo(uint32_t now) {
  CVxMessSubInfo* best = nullptr;
  for (CVxMessSubInfo* s : m_subs)
    if (s->m_pending) {
      best = s;
      break;
    }
  int32_t bestLate = 0;
  if (!best) {
    for (CVxMessSubInfo* s : m_subs) {
      const int32_t late = int32_t(now - s->m_due);
      if (!s->HasRhythm() || late < 0 || (best && late < bestLate)) continue;
      best = s;
      bestLate = late;
    }
  }
  if (best) best->Schedule(now);
  return best;
}

void VxMessProvider::RestoreBuffers(CVxMessSubInfo& s) {
  s.SwapBuffers();
  s.m_send->truncate(0);
}

CPagingProt* VxMessProvider::MakeTransport(CVxMessSubInfo& s) {
  unsigned size = 0;
  const unsigned char* request = s.m_send->getAll(&size);
  // The reply will want about as much again; a request that leaves no room
  // for it waits for a better moment.
  void* probe = vx_malloc(size_t(size) + 512);
  if (!probe) return nullptr;
  vx_free(probe);
  CPagingProt* p = CPagingProt::Create(this, reinterpret_cast<const char*>(request), int(size));
  if (!p) return nullptr;
  VXString host = (s.m_tag + VxMessHostSuffix()).LowerCase();
  if (host.size() > kHostMax) host = host.Left(int(kHostMax));
  p->SetInetAddr(host.c_str(), int(s.m_id));
  p->SetPrefix(s.m_tag.c_str());
  p->SetHistoric(GetCommandProcessor()->GetDefaultProtocolHistory());
  return p;
}

IAbstractProcess* VxMessProvider::OnStartProcess() {
  if (!m_active || m_current) return nullptr;
  CVxMessSubInfo* s = GetMostActualSubInfo(VXGetTickCount());
  if (!s) return nullptr;
  m_registrationClosed = true;
  m_sending = true;
  for (VxMessSender* sender : m_senders) sender->OutputMessage();
  m_sending = false;
  s->SwapBuffers();
  s->m_since->truncate(0);
  s->m_refusalTraced = false;
  if (s->m_send->getCount() == 0) return nullptr;
  VxMessFormat::SealRequest(*s->m_send, m_clientNumber, m_identifier);
  CPagingProt* p = MakeTransport(*s);
  if (!p) {
    // The records would be lost with the swapped buffers: keep them for
    // the next due exchange.
    trace("VXMS %s: exchange not started", s->m_tag.GetAString().c_str());
    RestoreBuffers(*s);
    return nullptr;
  }
  m_current = s;
  return p;
}

void VxMessProvider::OnPagingProtSuccess(const char* reply, int size, unsigned code) {
  m_current = nullptr;
  if (size > 0) VxMessReply::ProcIncomingData(reinterpret_cast<const unsigned char*>(reply), uint32_t(size), *this);
  m_exchangeTime = m_interval + std::min(code, 30u);
  if (m_handler) m_handler->OutputResult(0);
}

void VxMessProvider::OnPagingProtFailure(int code) {
  if (m_current) {
    RestoreBuffers(*m_current);
    if (!m_current->HasRhythm()) {
      m_current->m_retry = true;
      m_current->m_due = VXGetTickCount() + kRetryDelay;
    }
  }
  m_current = nullptr;
  if (m_handler) m_handler->OutputResult(unsigned(code));
  m_exchangeTime = kFailureExchangeTime;
}
