// Test support: a jam server on loopback, written from the exchange's own
// tables: it reads the tag, skips the identity record by its block count
// (decoding its flags and request word for the test), reads the sized query
// block and checks its layout, then plays the test's script for that
// connection: a u16 answer, sized blocks, a size of 0 to end, or a dropped
// socket at a chosen point. Every connection takes the next script.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/checksums/data_hash.h"
#include "lzf.h"
#include "online_links/loopback_listener.h"

namespace vxtest {

inline void PutLe(std::string& s, uint64_t v, int width) {
  for (int i = 0; i < width; ++i) s.push_back(char(v >> (8 * i)));
}
inline uint64_t GetLe(const std::string& s, size_t at, int width) {
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) v |= uint64_t(uint8_t(s[at + i])) << (8 * i);
  return v;
}

// One block of the reply: the 37-byte header, then the payload.
struct JuxiBlock {
  uint8_t tag = 10;
  uint32_t index = 0, uid = 0, type = 0;
  uint32_t revision = 0, baseRevision = 0;  // d1, d2
  double time = 0;
  uint32_t kind = 0, rawSize = 0;  // d3, d4
  std::string payload;

  std::string Bytes() const {
    std::string s;
    PutLe(s, tag, 1);
    PutLe(s, index, 4);
    PutLe(s, uid, 4);
    PutLe(s, type, 4);
    PutLe(s, revision, 4);
    PutLe(s, baseRevision, 4);
    uint64_t bits;
    std::memcpy(&bits, &time, 8);
    PutLe(s, bits, 8);
    PutLe(s, kind, 4);
    PutLe(s, rawSize, 4);
    return s + payload;
  }
};

inline std::string Lzf(const std::string& raw) {
  std::vector<char> out(raw.size() + raw.size() / 16 + 64);
  const unsigned n = lzf_compress(raw.data(), unsigned(raw.size()), out.data(), unsigned(out.size()));
  return std::string(out.data(), n);
}

inline std::string Xor(const std::string& a, const std::string& b) {
  std::string out(a);
  for (size_t i = 0; i < out.size() && i < b.size(); ++i) out[i] = char(out[i] ^ b[i]);
  return out;
}

// A full jam block (base revision 0), packed by LZF when packed.
inline JuxiBlock FullJams(uint32_t index, uint32_t uid, uint32_t revision, double time, const std::string& state,
                          bool packed = true, uint32_t kind = 0, uint8_t extra = 10) {
  JuxiBlock b;
  b.index = index, b.uid = uid, b.revision = revision, b.time = time, b.kind = kind, b.tag = extra;
  b.payload = packed ? Lzf(state) : state;
  b.rawSize = packed ? uint32_t(state.size()) : 0;
  return b;
}

// The difference from the state of base to the state of revision.
inline JuxiBlock DeltaJams(uint32_t index, uint32_t uid, uint32_t base, const std::string& from, uint32_t revision,
                           const std::string& to, double time, bool packed = true) {
  JuxiBlock b = FullJams(index, uid, revision, time, Xor(to, from), packed);
  b.baseRevision = base;
  return b;
}

struct JuxiScript {
  // Before the answer: close without answering.
  bool dropBeforeAnswer = false;
  uint16_t answer = 1;
  std::vector<std::string> blocks;  // each sent with its u32 size
  std::vector<uint32_t> rawSizes;   // sizes sent with no block after them (the client should give up)
  bool dropAtEnd = false;           // close instead of the size 0
};

struct JuxiQuery {
  uint32_t uid = 0;
  uint16_t version = 0, subversion = 0;
  uint32_t edges = 0, reserved = 0, flags = 0;
  uint32_t extra1 = 0, extra2 = 0;
  bool operator==(const JuxiQuery& o) const {
    return uid == o.uid && version == o.version && subversion == o.subversion && edges == o.edges &&
           reserved == o.reserved && flags == o.flags && extra1 == o.extra1 && extra2 == o.extra2;
  }
};

// What one connection sent.
struct JuxiSeen {
  std::string tag;
  uint32_t userFlags = 0, request = 0;
  uint32_t blockSize = 0;
  bool tailZero = true;
  bool layoutOk = true;  // n × 32 + 4 and every query within it
  std::vector<JuxiQuery> queries;
};

class JamServer {
 public:
  JamServer() {
    m_fd = OpenLoopbackListener(&m_port);
    m_accept = std::thread([this] { AcceptLoop(); });
  }
  ~JamServer() {
    shutdown(m_fd, SHUT_RDWR);
    m_accept.join();
    close(m_fd);
  }
  unsigned Port() const { return m_port; }
  void Script(const JuxiScript& s) {
    std::lock_guard<std::mutex> g(m_lock);
    m_scripts.push_back(s);
  }
  std::vector<JuxiSeen> Seen() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_seen;
  }
  size_t Connections() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_connections;
  }

 private:
  static bool ReadAll(int fd, std::string& out, size_t n) {
    out.resize(n);
    size_t at = 0;
    while (at < n) {
      ssize_t r = read(fd, &out[at], n - at);
      if (r <= 0) return false;
      at += size_t(r);
    }
    return true;
  }
  static void WriteAll(int fd, const std::string& s) {
    size_t at = 0;
    while (at < s.size()) {
      ssize_t w = send(fd, s.data() + at, s.size() - at, MSG_NOSIGNAL);
      if (w <= 0) return;
      at += size_t(w);
    }
  }
  void AcceptLoop() {
    for (;;) {
      int c = accept(m_fd, nullptr, nullptr);
      if (c < 0) return;
      // One exchange at a time: the client runs one.
      Serve(c);
      close(c);
    }
  }
  // The identity record: the flags and the request word of its body.
  static void ReadIdentity(const std::string& body, JuxiSeen& seen) {
    std::string b = body;
    const uint32_t seed = uint32_t(GetLe(b, 0, 4));
    PTQ2_CryptData(seed, &b[4], b.size() - 4);
    size_t at = 4;
    seen.userFlags = uint32_t(GetLe(b, at, 4));
    at += 4;
    auto text = [&](int unit) { at += 1 + size_t(uint8_t(b[at])) * unit; };
    if (seen.userFlags & 0x1) text(2);
    if (seen.userFlags & 0x2) text(2);
    if (seen.userFlags & 0x4) at += 4;
    if (seen.userFlags & 0x8) text(1);
    if (seen.userFlags & 0x10) text(1);
    if (seen.userFlags & 0x20) seen.request = uint32_t(GetLe(b, at, 4));
  }
  static void ReadQueries(const std::string& q, JuxiSeen& seen) {
    const uint32_t n = uint32_t(GetLe(q, 0, 4));
    seen.layoutOk = q.size() == size_t(n) * 32 + 4;
    size_t at = 4;
    for (uint32_t i = 0; i < n && seen.layoutOk; ++i) {
      JuxiQuery x;
      if (at + 20 > q.size()) {
        seen.layoutOk = false;
        break;
      }
      x.uid = uint32_t(GetLe(q, at, 4));
      x.version = uint16_t(GetLe(q, at + 4, 2));
      x.subversion = uint16_t(GetLe(q, at + 6, 2));
      x.edges = uint32_t(GetLe(q, at + 8, 4));
      x.reserved = uint32_t(GetLe(q, at + 12, 4));
      x.flags = uint32_t(GetLe(q, at + 16, 4));
      at += 20;
      for (uint32_t bit : {1u, 2u}) {
        if (!(x.flags & bit)) continue;
        if (at + 4 > q.size()) {
          seen.layoutOk = false;
          break;
        }
        (bit == 1 ? x.extra1 : x.extra2) = uint32_t(GetLe(q, at, 4));
        at += 4;
      }
      seen.queries.push_back(x);
    }
    for (size_t i = at; i < q.size(); ++i) seen.tailZero = seen.tailZero && q[i] == 0;
  }
  void Serve(int c) {
    JuxiScript script;
    {
      std::lock_guard<std::mutex> g(m_lock);
      ++m_connections;
      if (!m_scripts.empty()) {
        script = m_scripts.front();
        m_scripts.erase(m_scripts.begin());
      } else {
        script.blocks.clear();
      }
    }
    JuxiSeen seen;
    std::string head, record, size, queries;
    if (!ReadAll(c, seen.tag, 4) || !ReadAll(c, head, 1) || !ReadAll(c, record, 4 + size_t(uint8_t(head[0])) * 16))
      return;
    ReadIdentity(record, seen);
    if (!ReadAll(c, size, 4)) return;
    seen.blockSize = uint32_t(GetLe(size, 0, 4));
    if (seen.blockSize > (1u << 20) || !ReadAll(c, queries, seen.blockSize)) return;
    ReadQueries(queries, seen);
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_seen.push_back(seen);
    }
    if (script.dropBeforeAnswer) return;
    std::string out;
    PutLe(out, script.answer, 2);
    for (const std::string& b : script.blocks) {
      PutLe(out, b.size(), 4);
      out += b;
    }
    for (uint32_t s : script.rawSizes) PutLe(out, s, 4);
    if (!script.dropAtEnd && script.rawSizes.empty() && script.answer == 1) PutLe(out, 0, 4);
    WriteAll(c, out);
    // Let the client read everything before the close.
    shutdown(c, SHUT_WR);
    std::string rest;
    ReadAll(c, rest, 1);
  }

  int m_fd;
  unsigned m_port;
  std::thread m_accept;
  std::mutex m_lock;
  std::vector<JuxiScript> m_scripts;
  std::vector<JuxiSeen> m_seen;
  size_t m_connections = 0;
};

}  // namespace vxtest
