// Asynchronous sockets against loopback servers started by the tests.
#include "platform/async_socket.h"
#include "platform/socket_factory.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/system_message.h"
#include "queue_pump.h"

namespace {

int OpenDescriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

// A TCP socket bound to an ephemeral loopback port; *address receives it.
int BindLoopback(sockaddr_in* address) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  *address = sockaddr_in{};
  address->sin_family = AF_INET;
  address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(address), sizeof *address);
  socklen_t len = sizeof *address;
  getsockname(fd, reinterpret_cast<sockaddr*>(address), &len);
  return fd;
}

// A loopback listener on an ephemeral port; each accepted connection runs
// the given handler in its own thread and is closed afterwards.
class Server {
 public:
  explicit Server(std::function<void(int)> handler) : m_handler(std::move(handler)) {
    sockaddr_in a;
    m_fd = BindLoopback(&a);
    m_port = ntohs(a.sin_port);
    listen(m_fd, 64);
    m_accept = std::thread([this] { AcceptLoop(); });
  }
  ~Server() {
    shutdown(m_fd, SHUT_RDWR);
    m_accept.join();
    for (int c : m_clients) shutdown(c, SHUT_RDWR);  // wake handlers still reading
    for (auto& t : m_workers) t.join();
    close(m_fd);
  }
  unsigned Port() const { return m_port; }

 private:
  void AcceptLoop() {
    for (;;) {
      int c = accept(m_fd, nullptr, nullptr);
      if (c < 0) return;
      m_clients.push_back(c);
      m_workers.emplace_back([this, c] {
        m_handler(c);
        close(c);
      });
    }
  }
  std::function<void(int)> m_handler;
  int m_fd;
  unsigned m_port;
  std::thread m_accept;
  std::vector<std::thread> m_workers;
  std::vector<int> m_clients;
};

bool ReadAll(int fd, char* p, size_t n) {
  while (n) {
    ssize_t r = read(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

void Echo64K(int fd) {
  std::vector<char> b(65536);
  if (ReadAll(fd, b.data(), b.size())) (void)!write(fd, b.data(), b.size());
}

// A port nobody listens on: bound, then released.
unsigned FreePort() {
  sockaddr_in a;
  close(BindLoopback(&a));
  return ntohs(a.sin_port);
}

struct Event {
  char kind;  // 'i' internet, 'c' connect, 's' send, 'r' receive, 'x' close
  int error;
  int length;
  int elapsed;
  std::thread::id thread;
};

// Records every callback; `next` may start the following operation.
class Recorder : public IAbstractSocketListener {
 public:
  std::vector<Event> events;
  std::function<void(const Event&)> next;
  void OnInternetConnect(int e, int t) override { Add({'i', e, 0, t, {}}); }
  void OnConnect(int e, int t) override { Add({'c', e, 0, t, {}}); }
  void OnClose(int e) override { Add({'x', e, 0, 0, {}}); }
  void OnReceive(void*, int n, int e, int t) override { Add({'r', e, n, t, {}}); }
  void OnSend(int e, int t) override { Add({'s', e, 0, t, {}}); }
  bool Has(char kind) const {
    for (auto& e : events)
      if (e.kind == kind) return true;
    return false;
  }
  const Event& Last() const { return events.back(); }

 private:
  void Add(Event e) {
    e.thread = std::this_thread::get_id();
    events.push_back(e);
    if (next) next(events.back());
  }
};

bool PumpUntil(const std::function<bool()>& done, int seconds = 10) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    vxtest::PumpSystemMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct SocketTest : ::testing::Test {
  Recorder rec;
  IAbstractSocket* s = CreateSocket(&rec);
  VXUniversalSocket& u() { return *static_cast<VXUniversalSocket*>(s); }
  void TearDown() override {
    s->Close();
    // Collect late reports so none names the socket after it is deleted.
    for (int i = 0; i < 100; ++i) {
      vxtest::PumpSystemMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    delete s;
  }
  void ConnectTo(unsigned port) {
    ASSERT_EQ(1, s->Connect(u"127.0.0.1", port));
    ASSERT_TRUE(PumpUntil([&] { return rec.Has('c'); }));
  }
};

TEST_F(SocketTest, RefusedCallsSetTheErrorAndPostNothing) {
  EXPECT_EQ(0, s->Close());
  EXPECT_EQ(0, s->Send("a", 1));
  EXPECT_EQ(VXSOCK_NOT_CONNECTED, u().GetError());
  char b[4];
  EXPECT_EQ(0, s->Receive(b, 4));
  EXPECT_EQ(VXSOCK_NOT_CONNECTED, u().GetError());
  EXPECT_EQ(0, s->Connect(u"127.0.0.1", 65536));
  EXPECT_EQ(VXSOCK_BAD_ARGUMENT, u().GetError());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  vxtest::PumpSystemMessages();
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(SocketTest, ConnectOnceThenTransferArgumentsAreChecked) {
  Server server(Echo64K);
  ConnectTo(server.Port());
  EXPECT_EQ(VXSOCK_OK, rec.Last().error);
  EXPECT_EQ(0, s->Connect(u"127.0.0.1", server.Port()));
  EXPECT_EQ(VXSOCK_ALREADY_CONNECTED, u().GetError());
  EXPECT_EQ(0, s->Send(nullptr, 4));
  EXPECT_EQ(VXSOCK_BAD_ARGUMENT, u().GetError());
  EXPECT_EQ(0, s->Send("abc", 0));
  EXPECT_EQ(VXSOCK_BAD_ARGUMENT, u().GetError());
  EXPECT_EQ(0, s->Receive(nullptr, 4));
  EXPECT_EQ(VXSOCK_BAD_ARGUMENT, u().GetError());
}

TEST_F(SocketTest, ZeroLengthReceiveReportsBeforeReturning) {
  Server server(Echo64K);
  ConnectTo(server.Port());
  char b[1];
  const size_t before = rec.events.size();
  EXPECT_EQ(1, s->Receive(b, 0));
  ASSERT_EQ(before + 1, rec.events.size());
  EXPECT_EQ('r', rec.Last().kind);
  EXPECT_EQ(0, rec.Last().length);
}

TEST_F(SocketTest, ShortReadEndsWithReadErrorThenCloseReports) {
  Server server([](int fd) { (void)!write(fd, "0123456789", 10); });
  ConnectTo(server.Port());
  char b[20];
  ASSERT_EQ(1, s->Receive(b, 20));
  ASSERT_TRUE(PumpUntil([&] { return rec.Has('r'); }));
  EXPECT_EQ(VXSOCK_READ, rec.Last().error);
  EXPECT_EQ(1, s->Close());
  ASSERT_TRUE(PumpUntil([&] { return rec.Has('x'); }));
  EXPECT_EQ(VXSOCK_OK, rec.Last().error);
  EXPECT_EQ(0, u().GetConnectionState());
}

TEST_F(SocketTest, PeerClosingDuringSendGivesWriteErrorNotSignal) {
  Server server([](int fd) {
    linger l{1, 0};  // reset instead of an orderly close
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  });
  ConnectTo(server.Port());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::vector<char> big(8 << 20, 'x');
  s->SetTimeout(5);
  ASSERT_EQ(1, s->Send(big.data(), static_cast<int>(big.size())));
  ASSERT_TRUE(PumpUntil([&] { return rec.Has('s'); }));
  EXPECT_EQ(VXSOCK_WRITE, rec.Last().error);
}

TEST_F(SocketTest, RefusedConnectionReportsConnectFailure) {
  ASSERT_EQ(1, s->Connect(u"127.0.0.1", FreePort()));
  ASSERT_TRUE(PumpUntil([&] { return rec.Has('c'); }, 5));
  EXPECT_EQ(VXSOCK_NOT_CONNECTED, rec.Last().error);
  // A failed attempt still counts as finished until Close.
  EXPECT_EQ(0, s->Connect(u"127.0.0.1", 1));
  EXPECT_EQ(VXSOCK_ALREADY_CONNECTED, u().GetError());
}

TEST_F(SocketTest, StalledPeerTimesOutAfterTheSetSeconds) {
  std::atomic<bool> release{false};
  Server server([&](int) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  ConnectTo(server.Port());
  s->SetTimeout(1);
  char b[10];
  ASSERT_EQ(1, s->Receive(b, 10));
  ASSERT_TRUE(PumpUntil([&] { return rec.Has('r'); }, 5));
  release = true;
  EXPECT_EQ(VXSOCK_WAIT, rec.Last().error);
  EXPECT_GE(rec.Last().elapsed, 900);
}

TEST_F(SocketTest, CloseDuringReceiveWakesTheOperationAndReleasesTheDescriptor) {
  std::atomic<bool> release{false}, accepted{false};
  Server server([&](int) {
    accepted = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  struct Release {
    std::atomic<bool>& flag;
    ~Release() { flag = true; }  // also when an assertion ends the test early
  } releaseAtEnd{release};
  ConnectTo(server.Port());
  // The server's end lives in this process too: count once it is open.
  ASSERT_TRUE(PumpUntil([&] { return accepted.load(); }));
  const int open = OpenDescriptors();
  char b[10];
  ASSERT_EQ(1, s->Receive(b, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(1, s->Close());
  ASSERT_TRUE(PumpUntil([&] { return rec.Has('r') && rec.Has('x'); }));
  for (auto& e : rec.events) {
    if (e.kind == 'r') {
      EXPECT_EQ(VXSOCK_READ, e.error);
    }
  }
  // Counted while the server still holds its end (released, it closes that
  // one too); the ending operation lets its own descriptor go on its
  // thread, which a loaded machine may run a little after the reports.
  EXPECT_TRUE(PumpUntil([&] { return OpenDescriptors() == open - 1; }, 5))
      << OpenDescriptors() << " open, " << open << " before";
}

// Counts the SOCKET messages posted while it is registered.
struct SocketPosts : ILibSysMessageNotifier {
  std::atomic<int> count{0};
  SocketPosts() { LIB_AddSysMessageHandler(this); }
  ~SocketPosts() override { LIB_RemoveSysMessageHandler(this); }
  bool LIB_ProcessMessage(const tagSystemMsg& m) override {
    if (m.code == SOCKET) ++count;
    return false;
  }
};

TEST_F(SocketTest, CloseDuringReceivePostsOneMessageForEach) {
  std::atomic<bool> release{false};
  Server server([&](int) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  ConnectTo(server.Port());
  SocketPosts posts;
  char b[10];
  ASSERT_EQ(1, s->Receive(b, 10));
  EXPECT_EQ(1, s->Close());
  ASSERT_TRUE(PumpUntil([&] { return rec.Has('r') && rec.Has('x'); }, 5));
  release = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(2, posts.count);
}

// The owner hears the close of its own Close before the error of the
// receive it cancelled, however the receive's thread is scheduled: a
// protocol takes the first report as the reason it failed.
TEST(SocketCloseOrder, TheCloseIsHeardBeforeTheCancelledReceive) {
  std::atomic<bool> release{false};
  Server server([&](int) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  for (int round = 0; round < 40; ++round) {
    Recorder rec;
    IAbstractSocket* s = CreateSocket(&rec);
    ASSERT_EQ(1, s->Connect(u"127.0.0.1", server.Port()));
    ASSERT_TRUE(PumpUntil([&] { return rec.Has('c'); }));
    char b[10];
    ASSERT_EQ(1, s->Receive(b, 10));
    if (round % 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(1, s->Close());
    ASSERT_TRUE(PumpUntil([&] { return rec.Has('r') && rec.Has('x'); }, 5));
    ASSERT_EQ(3u, rec.events.size());
    EXPECT_EQ('x', rec.events[1].kind) << "round " << round;
    delete s;
  }
  release = true;
}

// A socket deleted while its report is queued: the report is dropped, also
// when a new socket takes the freed address.
TEST(SocketLifetime, ReportOfADeletedSocketIsDropped) {
  Server server(Echo64K);
  Recorder first, second;
  SocketPosts posts;
  IAbstractSocket* s = CreateSocket(&first);
  ASSERT_EQ(1, s->Connect(u"127.0.0.1", server.Port()));
  delete s;  // joins the operation thread, whose report is then queued
  EXPECT_EQ(1, posts.count);
  IAbstractSocket* again = CreateSocket(&second);
  for (int i = 0; i < 20; ++i) {
    vxtest::PumpSystemMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(first.events.empty());
  EXPECT_TRUE(second.events.empty());
  delete again;
}

TEST(SocketFactory, StandardFactoryMakesPlatformSocketsAndDeletesThroughThePointer) {
  Server server(Echo64K);
  Recorder rec;
  IAbstractSocketFactoryStandard factory;
  IAbstractSocket* s = factory.AsfCreateSocket(rec);
  ASSERT_NE(nullptr, dynamic_cast<VXUniversalSocket*>(s));
  ASSERT_EQ(1, s->Connect(u"127.0.0.1", server.Port()));
  ASSERT_TRUE(PumpUntil([&] { return rec.Has('c'); }));
  factory.AsfAbortSocket(s);
  EXPECT_NE(nullptr, s);  // aborting leaves the socket to its owner
  s->Close();
  PumpUntil([&] { return rec.Has('x'); }, 2);
  factory.AsfDeleteSocket(s);
  EXPECT_EQ(nullptr, s);
  factory.AsfDeleteSocket(s);  // an empty pointer is fine
  factory.AsfOnSocketFailed();
}

TEST_F(SocketTest, EveryCallbackRunsOnTheEngineThread) {
  Server server(Echo64K);
  std::vector<char> out(65536, 'q'), in(65536);
  rec.next = [&](const Event& e) {
    if (e.kind == 'c') s->Send(out.data(), 65536);
    if (e.kind == 's') s->Receive(in.data(), 65536);
    if (e.kind == 'r') s->Close();
  };
  ASSERT_EQ(1, s->ConnectInternet());
  ASSERT_TRUE(PumpUntil([&] { return rec.Has('i'); }));
  ASSERT_EQ(1, s->Connect(u"localhost", server.Port()));
  ASSERT_TRUE(PumpUntil([&] { return rec.Has('x'); }));
  std::string kinds;
  for (auto& e : rec.events) {
    kinds += e.kind;
    EXPECT_EQ(std::this_thread::get_id(), e.thread);
    EXPECT_EQ(VXSOCK_OK, e.error) << e.kind;
  }
  EXPECT_EQ("icsrx", kinds);
  EXPECT_EQ(out, in);
}

// One client's connect, send, receive and close driven from its callbacks.
struct EchoClient {
  Recorder rec;
  IAbstractSocket* s = CreateSocket(&rec);
  std::vector<char> out, in;
  bool done = false;
  explicit EchoClient(int seed) : out(65536), in(65536) {
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(i * 31 + seed);
    rec.next = [this](const Event& e) {
      if (e.error) done = true;
      else if (e.kind == 'c') s->Send(out.data(), 65536);
      else if (e.kind == 's') s->Receive(in.data(), 65536);
      else if (e.kind == 'r') s->Close();
      else if (e.kind == 'x') done = true;
    };
  }
  ~EchoClient() { delete s; }
  bool Ok() const { return done && rec.Last().kind == 'x' && in == out; }
};

TEST(SocketLoad, SequentialAndConcurrentEchoesKeepEveryByteAndNoDescriptor) {
  const int before = OpenDescriptors();
  {
    Server server(Echo64K);
    for (int i = 0; i < 200; ++i) {
      EchoClient c(i);
      ASSERT_EQ(1, c.s->Connect(u"127.0.0.1", server.Port()));
      ASSERT_TRUE(PumpUntil([&] { return c.done; }));
      ASSERT_TRUE(c.Ok()) << i;
    }
    std::vector<std::unique_ptr<EchoClient>> many;
    for (int i = 0; i < 32; ++i) {
      many.emplace_back(new EchoClient(1000 + i));
      ASSERT_EQ(1, many.back()->s->Connect(u"127.0.0.1", server.Port()));
    }
    ASSERT_TRUE(PumpUntil([&] {
      for (auto& c : many)
        if (!c->done) return false;
      return true;
    }, 30));
    for (auto& c : many) EXPECT_TRUE(c->Ok());
  }
  EXPECT_EQ(before, OpenDescriptors());
}

}  // namespace

namespace {

// A loopback listener that never accepts, with its one-place backlog filled:
// the kernel drops further SYNs, so a connect to it stays in progress.
struct FullListener {
  int listener = -1;
  std::vector<int> fillers;
  unsigned port = 0;
  FullListener() {
    sockaddr_in a;
    listener = BindLoopback(&a);
    port = ntohs(a.sin_port);
    listen(listener, 0);
    for (int i = 0; i < 4; ++i) {
      int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
      fillers.push_back(fd);
    }
  }
  ~FullListener() {
    for (int fd : fillers) close(fd);
    close(listener);
  }
};

TEST_F(SocketTest, CloseEndsAConnectStillWaitingForItsPeer) {
  FullListener peer;
  auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(1, s->Connect(u"127.0.0.1", peer.port));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_FALSE(PumpUntil([&] { return rec.Has('c'); }, 1)) << "the connect should still be waiting";
  s->Close();
  ASSERT_TRUE(PumpUntil([&] { return rec.Has('c'); }, 5));
  for (const Event& e : rec.events) {
    if (e.kind == 'c') {
      EXPECT_EQ(VXSOCK_NOT_CONNECTED, e.error);
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
}

}  // namespace

namespace {

// Reads `length` bytes and answers with their 64-bit sum of bytes times
// positions, so a large send is checked byte for byte without an echo.
uint64_t Digest(const unsigned char* p, size_t n, uint64_t start = 0, size_t offset = 0) {
  uint64_t h = start;
  for (size_t i = 0; i < n; ++i) h += uint64_t(p[i]) * (offset + i + 1);
  return h;
}

std::function<void(int)> DigestServer(size_t length) {
  return [length](int fd) {
    std::vector<unsigned char> chunk(1 << 16);
    uint64_t h = 0;
    for (size_t done = 0; done < length;) {
      ssize_t r = read(fd, chunk.data(), std::min(chunk.size(), length - done));
      if (r <= 0) return;
      h = Digest(chunk.data(), size_t(r), h, done);
      done += size_t(r);
    }
    (void)!write(fd, &h, sizeof h);
  };
}

// Sends of 16 MiB and more reach the peer whole, like the smaller ones.
TEST(SocketLargeSend, SixteenMebibytesAndMoreAreSent) {
  for (size_t length : {size_t(16777215), size_t(16777216), size_t(20) << 20}) {
    Server server(DigestServer(length));
    Recorder rec;
    IAbstractSocket* s = CreateSocket(&rec);
    std::vector<unsigned char> out(length);
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(i * 131 + (i >> 11));
    const uint64_t expected = Digest(out.data(), length);
    uint64_t answer = 0;
    rec.next = [&](const Event& e) {
      if (e.error) return;
      if (e.kind == 'c') {
        ASSERT_EQ(1, s->Send(out.data(), static_cast<int>(length)));
        std::fill(out.begin(), out.end(), 0);  // the socket sends its own copy
      }
      if (e.kind == 's') s->Receive(&answer, sizeof answer);
    };
    ASSERT_EQ(1, s->Connect(u"127.0.0.1", server.Port())) << length;
    ASSERT_TRUE(PumpUntil([&] { return rec.Has('r'); }, 30)) << length;
    EXPECT_EQ(VXSOCK_OK, rec.Last().error) << length;
    EXPECT_EQ(expected, answer) << length;
    s->Close();
    ASSERT_TRUE(PumpUntil([&] { return rec.Has('x'); }));
    delete s;
  }
}

// A send larger than any block the memory manager gives is refused with the
// write error and posts nothing; the socket stays usable.
TEST_F(SocketTest, SendBeyondTheLargestBlockIsRefused) {
  Server server(Echo64K);
  ConnectTo(server.Port());
  const size_t huge = size_t(128) << 20;
  std::unique_ptr<char[]> data(new char[huge]);  // never touched: no pages
  SocketPosts posts;
  EXPECT_EQ(0, s->Send(data.get(), static_cast<int>(huge)));
  EXPECT_EQ(VXSOCK_WRITE, u().GetError());
  std::vector<char> out(65536, 'z'), in(65536);
  rec.next = [&](const Event& e) {
    if (e.kind == 's' && !e.error) s->Receive(in.data(), 65536);
  };
  ASSERT_EQ(1, s->Send(out.data(), 65536));
  ASSERT_TRUE(PumpUntil([&] { return rec.Has('r'); }));
  EXPECT_EQ(2, posts.count);  // the send and the receive, nothing for the refusal
  EXPECT_EQ(out, in);
}

// Close overtaking a connect that cannot finish, at various moments (before
// the thread reaches connect, while it waits): the connect reports a
// failure every time, and the socket takes a new Connect at once.
TEST_F(SocketTest, CancelledConnectNeverReportsSuccess) {
  FullListener peer;
  for (int i = 0; i < 30; ++i) {
    rec.events.clear();
    ASSERT_EQ(1, s->Connect(u"127.0.0.1", peer.port)) << i;
    if (i % 3) std::this_thread::sleep_for(std::chrono::milliseconds(i % 7));
    ASSERT_EQ(1, s->Close());
    EXPECT_EQ(0, u().GetConnectionState());
    ASSERT_TRUE(PumpUntil([&] { return rec.Has('c') && rec.Has('x'); }, 5)) << i;
    for (const Event& e : rec.events) {
      if (e.kind == 'c') {
        EXPECT_EQ(VXSOCK_NOT_CONNECTED, e.error) << i;
      }
    }
    EXPECT_EQ(0, u().GetConnectionState()) << i;
  }
}

// Close and at once a new Connect (as a protocol does from a callback) while
// the old attempt still hangs: the two attempts stay apart. The old one
// fails, the new one connects, and one Send gives one OnSend.
TEST(SocketReconnect, CloseThenConnectKeepsTheAttemptsApart) {
  FullListener hanging;
  Server server(Echo64K);
  for (int i = 0; i < 12; ++i) {
    Recorder rec;
    IAbstractSocket* s = CreateSocket(&rec);
    std::vector<char> out(65536, char('a' + i)), in(65536);
    rec.next = [&](const Event& e) {
      if (e.kind == 'c' && e.error == VXSOCK_OK) s->Send(out.data(), 65536);
      if (e.kind == 's' && e.error == VXSOCK_OK) s->Receive(in.data(), 65536);
      if (e.kind == 'r') s->Close();
    };
    ASSERT_EQ(1, s->Connect(u"127.0.0.1", hanging.port)) << i;
    std::this_thread::sleep_for(std::chrono::milliseconds(i % 4));
    ASSERT_EQ(1, s->Close()) << i;
    ASSERT_EQ(1, s->Connect(u"127.0.0.1", server.Port()))
        << i << " error " << static_cast<VXUniversalSocket*>(s)->GetError();
    auto count = [&](char kind, int error) {
      int n = 0;
      for (const Event& e : rec.events) n += e.kind == kind && (error < 0 || e.error == error);
      return n;
    };
    ASSERT_TRUE(PumpUntil([&] { return count('x', -1) == 2 && count('c', -1) == 2; }, 10)) << i;
    for (int k = 0; k < 20; ++k) {  // any stray late report
      vxtest::PumpSystemMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(1, count('c', VXSOCK_OK)) << i;
    EXPECT_EQ(1, count('c', VXSOCK_NOT_CONNECTED)) << i;
    EXPECT_EQ(1, count('s', -1)) << i;
    EXPECT_EQ(1, count('r', VXSOCK_OK)) << i;
    EXPECT_EQ(out, in) << i;
    delete s;
  }
}

}  // namespace
