// libFuzzer support: a socket that only notes the operation asked of it and
// a loop that completes each one from the fuzz bytes (a short read completes
// with an error), so a protocol's reply steps run on outside bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/runtime/process_manager.h"
#include "platform/socket_factory.h"

namespace vxfuzz {

enum class Op { None, Internet, Connect, Send, Receive, Close };

// Every call only notes the operation; the loop below completes it.
struct FakeSocket : IAbstractSocket {
  explicit FakeSocket(IAbstractSocketListener& l) : listener(l) {}
  int ConnectInternet() override { return Note(Op::Internet); }
  int Connect(const vxchar*, unsigned) override { return Note(Op::Connect); }
  int Close() override { return Note(Op::Close); }
  int SetTimeout(unsigned) override { return 1; }
  int Send(const void*, int) override { return Note(Op::Send); }
  int Receive(void* buffer, int length) override {
    into = static_cast<unsigned char*>(buffer);
    wanted = length;
    return Note(Op::Receive);
  }
  int Note(Op o) {
    op = o;
    return 1;
  }
  IAbstractSocketListener& listener;
  Op op = Op::None;
  unsigned char* into = nullptr;
  int wanted = 0;
};

struct Factory : IAbstractSocketFactory {
  IAbstractSocket* AsfCreateSocket(IAbstractSocketListener& l) override { return socket = new FakeSocket(l); }
  void AsfDeleteSocket(IAbstractSocket*& s) override {
    delete s;
    s = nullptr;
    socket = nullptr;
  }
  void AsfAbortSocket(IAbstractSocket*&) override {}
  FakeSocket* socket = nullptr;
};

// Ticks the manager and completes the noted operations until the socket
// closes or the passes are used up.
inline void PumpSocket(VXProcessManager& pm, Factory& factory, const uint8_t* data, size_t size, int passes = 64) {
  size_t at = 0;
  for (int pass = 0; pass < passes; ++pass) {
    pm.TimerFunc(uint32_t(100 + pass));
    FakeSocket* s = factory.socket;
    if (!s) continue;
    const Op op = s->op;
    s->op = Op::None;
    if (op == Op::Internet) s->listener.OnInternetConnect(0, 0);
    if (op == Op::Connect) s->listener.OnConnect(0, 0);
    if (op == Op::Send) s->listener.OnSend(0, 0);
    if (op == Op::Receive) {
      const size_t n = std::min(size - at, size_t(s->wanted));
      if (n) std::memcpy(s->into, data + at, n);
      at += n;
      s->listener.OnReceive(s->into, int(n), n == size_t(s->wanted) ? 0 : 1, 0);
    }
    if (op == Op::Close) {
      s->listener.OnClose(0);
      return;
    }
  }
}

}  // namespace vxfuzz
