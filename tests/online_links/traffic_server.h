// Test support: a traffic server on loopback, written from the exchange's
// own description: it reads the tag, skips the identity record by its
// block count, reads the length and the body and decodes the records with
// its own reader; it can drop the connection (a reset) at a chosen byte
// after the tag. It answers nothing.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online_links/loopback_listener.h"

namespace vxtest {

// One record as the server reads it: the wire order of the 26 bytes.
struct WireAri {
  uint32_t map = 0;
  uint16_t version = 0;
  int32_t edge = 0;
  uint32_t start = 0, end = 0;
  uint8_t covered = 0;
  uint32_t value = 0;
  uint8_t startPercent = 0;
  uint16_t subversion = 0;
};

// The engine's record (any type with its fields) as the server read it.
template <class Record>
bool SameRecord(const Record& a, const WireAri& w) {
  return a.map_id == w.map && a.map_version == w.version && a.map_subversion == w.subversion && a.edge == w.edge &&
         a.value == w.value && a.start_time == w.start && a.end_time == w.end && a.covered_percent == w.covered &&
         a.start_percent == w.startPercent;
}

struct TariSeen {
  std::string tag;
  uint32_t length = 0;
  bool whole = false;  // the body came in full and decoded to its length
  std::vector<WireAri> records;
};

class TrafficServer {
 public:
  TrafficServer() {
    // A small window, so a large body cannot all wait in the buffers.
    m_fd = OpenLoopbackListener(&m_port, 4096);
    m_accept = std::thread([this] { AcceptLoop(); });
  }
  ~TrafficServer() {
    shutdown(m_fd, SHUT_RDWR);
    m_accept.join();
    close(m_fd);
  }
  unsigned Port() const { return m_port; }
  // The next connection is reset once this many bytes after the tag came
  // (the identity record, the length word, then the body).
  void DropAfter(long bytes) {
    std::lock_guard<std::mutex> g(m_lock);
    m_drops.push_back(bytes);
  }
  std::vector<TariSeen> Seen() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_seen;
  }
  // The client may end before the server has read all: waits (10 s at
  // most) until n connections were read.
  std::vector<TariSeen> SeenAtLeast(size_t n) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Seen().size() < n && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Seen();
  }
  size_t Connections() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_connections;
  }

 private:
  static uint64_t Le(const std::string& s, size_t at, int width) {
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) v |= uint64_t(uint8_t(s[at + i])) << (8 * i);
    return v;
  }
  // Reads n bytes unless the drop point comes first; false on either.
  bool Read(int fd, std::string& out, size_t n, long& budget) {
    out.resize(n);
    for (size_t at = 0; at < n;) {
      size_t want = n - at;
      if (budget >= 0 && long(want) > budget) want = size_t(budget);
      if (want == 0) return false;
      ssize_t r = read(fd, &out[at], want);
      if (r <= 0) return false;
      at += size_t(r);
      if (budget >= 0) budget -= long(r);
    }
    return true;
  }
  static std::vector<WireAri> Decode(const std::string& body, bool& whole) {
    std::vector<WireAri> out;
    const uint64_t n = body.size() >= 4 ? Le(body, 0, 4) : 0;
    whole = body.size() >= 4 && body.size() == 4 + 26 * n;
    for (size_t at = 4; whole && at + 26 <= body.size(); at += 26) {
      WireAri r;
      r.map = uint32_t(Le(body, at, 4));
      r.version = uint16_t(Le(body, at + 4, 2));
      r.edge = int32_t(uint32_t(Le(body, at + 6, 4)));
      r.start = uint32_t(Le(body, at + 10, 4));
      r.end = uint32_t(Le(body, at + 14, 4));
      r.covered = uint8_t(body[at + 18]);
      r.value = uint32_t(Le(body, at + 19, 4));
      r.startPercent = uint8_t(body[at + 23]);
      r.subversion = uint16_t(Le(body, at + 24, 2));
      out.push_back(r);
    }
    return out;
  }
  void AcceptLoop() {
    for (;;) {
      int c = accept(m_fd, nullptr, nullptr);
      if (c < 0) return;
      Serve(c);
    }
  }
  void Serve(int c) {
    long budget = -1;
    {
      std::lock_guard<std::mutex> g(m_lock);
      ++m_connections;
      if (!m_drops.empty()) {
        budget = m_drops.front();
        m_drops.erase(m_drops.begin());
      }
    }
    TariSeen seen;
    std::string head, record, length;
    long unlimited = -1;
    const bool ok = Read(c, seen.tag, 4, unlimited) && Read(c, head, 1, budget) &&
                    Read(c, record, 4 + size_t(uint8_t(head[0])) * 16, budget) && Read(c, length, 4, budget);
    std::string body;
    if (ok) {
      seen.length = uint32_t(Le(length, 0, 4));
      if (seen.length <= (64u << 20) && Read(c, body, seen.length, budget)) seen.records = Decode(body, seen.whole);
    }
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_seen.push_back(seen);
    }
    if (budget == 0) {
      linger reset{1, 0};
      setsockopt(c, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    close(c);
  }

  int m_fd;
  unsigned m_port;
  std::thread m_accept;
  std::mutex m_lock;
  std::vector<long> m_drops;
  std::vector<TariSeen> m_seen;
  size_t m_connections = 0;
};

}  // namespace vxtest
