// libFuzzer target: the six handlers of other users' records, each fed one
// parameter list that the reply walk decodes from the input (the first byte
// picks the code, the second the parameter count; the rest is the record's
// parameter array and bodies, checked as a server's would be). A fresh
// client holds two friends and an operator, so that keys, ids and logins
// find someone. Nothing may be read past the bodies the walk delivered.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/contact_handlers_fuzz -max_total_time=60
#include <cstdint>
#include <vector>

#include "online/messaging/message_reply.h"
#include "online/paging/paging_client.h"

namespace {

const unsigned kCodes[] = {1, 6, 10, 11, 12, 51};

void Hold(VXPagingClientImpl& c) {
  CMonitoringContainer& friends = c.GetMonitoringContainer();
  for (uint32_t id : {1u, 2u}) {
    const vxchar key[] = {vxchar(u'a' + id - 1), 0};
    CMonitoringObject* f = friends.Add(u"F", key, u"All", false);
    f->instanceId = id;
    f->login = key;
  }
  c.GetOperators().push_back(OperatorRecord{u"a", 0.0});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const unsigned code = kCodes[data[0] % (sizeof kCodes / sizeof *kCodes)];
  const uint32_t count = data[1] % 16;
  std::vector<unsigned char> record(12, 0);
  record.insert(record.end(), data + 2, data + size);
  if (record.size() < 12 + 24 * size_t(count)) return 0;
  vx_vector<VXMS_PARAM> params;
  vx_vector<vx_vector<unsigned char>> stores;
  if (!VxMessReply::ParseParams(record.data(), count, record.data() + record.size(), params, stores)) return 0;
  VxMessReply::FixBodies(params.data(), params.size(), stores);
  VXPagingClientImpl client;
  Hold(client);
  client.IncomMessage(code, count, params.data());
  return 0;
}
