// Test support: the records the paging client has queued for one of its
// subscriptions, as the tests' Python envelope reader decodes them ("rec
// code=51 n=2 8:1:4 29:1:501"), and the queues emptied.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "online/paging/paging_client.h"
#include "online/support/mess_server.h"

namespace vxtest {

inline CVxMessSubInfo* Subscription(VXPagingClientImpl& client, const char16_t* tag) {
  for (CVxMessSubInfo* s : client.Provider().Subscriptions())
    if (s->m_tag == tag) return s;
  return nullptr;
}

inline std::vector<std::string> QueuedRecords(VXPagingClientImpl& client, const char16_t* tag) {
  std::vector<std::string> out;
  CVxMessSubInfo* sub = Subscription(client, tag);
  if (!sub || sub->m_since->getCount() == 0) return out;
  const cMemStruct& since = *sub->m_since;
  const std::string bytes(reinterpret_cast<const char*>(since.getAll(nullptr)), since.getCount());
  std::istringstream lines(MessEnvelope("read", ToHex(bytes)));
  for (std::string l; std::getline(lines, l);)
    if (l.compare(0, 4, "hdr ") != 0) out.push_back(l);
  return out;
}

inline void DropQueuedRecords(VXPagingClientImpl& client) {
  for (CVxMessSubInfo* s : client.Provider().Subscriptions()) {
    s->m_since->truncate(0);
    s->m_send->truncate(0);
  }
}

}  // namespace vxtest
