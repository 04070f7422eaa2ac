// The user's server storage on 127.0.0.1 for the backup tests: a thread
// keeping blocks by name, which can answer badly on purpose (a cut block,
// random bytes, counts past the block, a huge count, a frame dropped
// half-way, refused uploads, no answer at all), and a paging client that
// reaches it over the platform's sockets, its answers coming to the engine
// thread as SOCKET messages and handed on as the paging client's calls.
// Test support of the controller's backup tests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "controller/main_command.h"
#include "mapview/workspace/neighbour_services.h"
#include "online_links/loopback_listener.h"
#include "mapview/workspace/work_space.h"
#include "platform/async_socket.h"
#include "platform/command_interface.h"
#include "platform/system_message.h"

namespace vxtest {

enum class Answer { kNormal, kCutBlock, kRandom, kCountsPast, kHugeCount, kDropFrame, kRefuseUploads, kNever };

inline std::string Utf8Name(const vxchar* name) {
  std::string out;
  for (; name && *name; ++name) out += char(*name);
  return out;
}

// Request: 'P' or 'G', the name's length (2 bytes) and bytes, the block's
// length (4 bytes) and bytes. Answer: a status (0 ok, 1 refused, 2 none),
// the block's length (4 bytes) and bytes.
class LoopbackStorage {
 public:
  LoopbackStorage() {
    m_fd = OpenLoopbackListener(&m_port);
    m_accept = std::thread([this] { AcceptLoop(); });
  }
  ~LoopbackStorage() {
    shutdown(m_fd, SHUT_RDWR);
    m_accept.join();
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (int c : m_clients) shutdown(c, SHUT_RDWR);
    }
    for (auto& t : m_workers) t.join();
    close(m_fd);
  }
  unsigned Port() const { return m_port; }
  void SetAnswer(Answer a) { m_answer = a; }
  // Every answer comes this much later, for a wait box to be seen.
  void SetDelay(int ms) { m_delayMs = ms; }
  std::string Block(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_blocks.count(name) ? m_blocks[name] : std::string();
  }
  void Put(const std::string& name, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_blocks[name] = bytes;
  }
  int Uploads() const { return m_uploads; }
  int Downloads() const { return m_downloads; }

 private:
  static bool ReadAll(int fd, void* to, size_t n) {
    char* p = static_cast<char*>(to);
    while (n) {
      const ssize_t r = read(fd, p, n);
      if (r <= 0) return false;
      p += r;
      n -= size_t(r);
    }
    return true;
  }
  static void Reply(int fd, uint8_t status, const std::string& block, size_t announced) {
    std::string frame(1, char(status));
    for (int i = 0; i < 4; ++i) frame += char(announced >> (8 * i));
    frame += block;
    (void)!write(fd, frame.data(), frame.size());
  }
  void AcceptLoop() {
    for (;;) {
      const int c = accept(m_fd, nullptr, nullptr);
      if (c < 0) return;
      std::lock_guard<std::mutex> lock(m_mutex);
      m_clients.push_back(c);
      m_workers.emplace_back([this, c] {
        Serve(c);
        close(c);
      });
    }
  }
  void Serve(int fd) {
    char op = 0;
    uint8_t n2[2], n4[4];
    if (!ReadAll(fd, &op, 1) || !ReadAll(fd, n2, 2)) return;
    std::string name(size_t(n2[0] | n2[1] << 8), '\0');
    if (!ReadAll(fd, &name[0], name.size()) || !ReadAll(fd, n4, 4)) return;
    std::string data(size_t(n4[0] | n4[1] << 8 | n4[2] << 16 | uint32_t(n4[3]) << 24), '\0');
    if (!data.empty() && !ReadAll(fd, &data[0], data.size())) return;
    const Answer answer = m_answer;
    if (m_delayMs > 0) usleep(useconds_t(m_delayMs) * 1000);
    if (answer == Answer::kNever) {
      char rest;
      ReadAll(fd, &rest, 1);  // until the client or the server closes
      return;
    }
    if (op == 'P') {
      ++m_uploads;
      if (answer == Answer::kRefuseUploads) return Reply(fd, 1, "", 0);
      Put(name, data);
      return Reply(fd, 0, "", 0);
    }
    ++m_downloads;
    const std::string stored = Block(name);
    std::mt19937 random{unsigned(m_downloads)};
    std::string bytes;
    switch (answer) {
      case Answer::kCutBlock: return Reply(fd, 0, stored.substr(0, stored.size() / 2), stored.size() / 2);
      case Answer::kRandom:
        for (int i = 0; i < 400; ++i) bytes += char(random());
        return Reply(fd, 0, bytes, bytes.size());
      case Answer::kCountsPast: return Reply(fd, 0, std::string("\x32\x00\x00\x00" "ab", 6), 6);
      case Answer::kHugeCount: return Reply(fd, 0, std::string("\xF0\xFF\xFF\x7F" "abcd", 8), 8);
      case Answer::kDropFrame: return Reply(fd, 0, stored.substr(0, 10), stored.size() + 100);
      default: return Reply(fd, stored.empty() ? 2 : 0, stored, stored.size());
    }
  }

  int m_fd = -1;
  unsigned m_port = 0;
  std::atomic<Answer> m_answer{Answer::kNormal};
  std::atomic<int> m_delayMs{0};
  std::atomic<int> m_uploads{0}, m_downloads{0};
  std::mutex m_mutex;
  std::map<std::string, std::string> m_blocks;
  std::thread m_accept;
  std::vector<std::thread> m_workers;
  std::vector<int> m_clients;
};

// One exchange at a time, as the backup manager asks for them.
class LoopbackPager : public VXPagingClient, public IAbstractSocketListener {
 public:
  static constexpr uint32_t kLargestBlock = 1 << 20;

  explicit LoopbackPager(unsigned port) : m_port(port) {}
  ~LoopbackPager() override {
    m_quiet = true;
    for (IAbstractSocket* s : m_sockets) s->Close();
    for (int i = 0; i < 50; ++i) {
      WaitSystemMessage(nullptr, [](IAbstractVXDialog*, tagSystemMsg m) {
        if (VXSystemMessageReceiver r = LIB_GetSystemMessageReceiver(m.code)) r(m);
        return false;
      }, false);
      usleep(1000);
    }
    for (IAbstractSocket* s : m_sockets) delete s;
  }
  // The work space whose backup manager hears of uploads; without one, the
  // controller's.
  void SetWorkSpace(VxWorkSpace* ws) { m_ws = ws; }
  void SetQuiet(bool quiet) { m_quiet = quiet; }

  int SetBinaryData(const vxchar* name, const void* data, unsigned size) override {
    return Start('P', name, static_cast<const char*>(data), size);
  }
  int GetBinaryData(const vxchar* name) override { return Start('G', name, nullptr, 0); }

  void OnInternetConnect(int, int) override {}
  void OnConnect(int error, int) override {
    if (error) return Finish(false);
    m_socket->Send(m_request.data(), int(m_request.size()));
  }
  void OnSend(int error, int) override {
    if (error) return Finish(false);
    m_stage = 0;
    m_socket->Receive(m_head, 5);
  }
  void OnReceive(void*, int, int error, int) override {
    if (error) return Finish(false);
    if (m_stage == 0) {
      m_status = m_head[0];
      const uint32_t length = uint32_t(m_head[1]) | m_head[2] << 8 | m_head[3] << 16 | uint32_t(m_head[4]) << 24;
      if (length > kLargestBlock) return Finish(false);
      m_body.assign(length, '\0');
      if (!length) return Finish(true);
      m_stage = 1;
      m_socket->Receive(&m_body[0], int(length));
      return;
    }
    Finish(true);
  }
  void OnClose(int) override {}

 private:
  int Start(char op, const vxchar* name, const char* data, unsigned size) {
    m_op = op;
    m_name = name ? name : u"";
    const std::string n = Utf8Name(name);
    m_request.assign(1, op);
    m_request += char(n.size());
    m_request += char(n.size() >> 8);
    m_request += n;
    for (int i = 0; i < 4; ++i) m_request += char(size >> (8 * i));
    if (data) m_request.append(data, size);
    m_block.assign(data ? data : "", data ? size : 0);
    m_socket = CreateSocket(this);
    m_sockets.push_back(m_socket);
    m_socket->SetTimeout(30);
    return m_socket->Connect(u"127.0.0.1", m_port);
  }
  // Handed on as the paging client does: an upload's completion to the
  // backup manager, a stored block (or none) to the controller, a failed
  // download to the backup manager.
  void Finish(bool answered) {
    m_socket->Close();
    if (m_quiet) return;
    VxWorkSpace* ws = m_ws;
    if (!ws)
      if (CMainCommand* c = dynamic_cast<CMainCommand*>(GetCommandProcessor())) ws = c->WorkSpace();
    VXBackupManager* backups = ws ? ws->GetBackupManager() : nullptr;
    const VXString name = m_name;
    if (m_op == 'P') {
      const std::string block = m_block;
      if (backups) backups->OnSystemSave(name.c_str(), answered && m_status == 0, block.data(), unsigned(block.size()));
      return;
    }
    if (!answered || m_status == 1) {
      if (backups) backups->OnSystemLoad(name.c_str(), false, nullptr, 0);
      return;
    }
    const std::string body = m_body;
    GetCommandProcessor()->ProcessBinaryData(u"me", name.c_str(), body.empty() ? nullptr : body.data(),
                                             unsigned(body.size()));
  }

  unsigned m_port;
  VxWorkSpace* m_ws = nullptr;
  bool m_quiet = false;
  IAbstractSocket* m_socket = nullptr;
  std::vector<IAbstractSocket*> m_sockets;
  char m_op = 0;
  VXString m_name;
  std::string m_request, m_block, m_body;
  unsigned char m_head[5] = {};
  int m_stage = 0;
  uint8_t m_status = 0;
};

}  // namespace vxtest
