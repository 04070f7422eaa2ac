// Test support: a platform socket that connects wherever the test maps the
// asked port (always on 127.0.0.1), notes each host it was asked for, runs
// a hook at each connect and shortens the time-out it is given.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/socket_factory.h"

namespace vxtest {

struct MappedFactory;

struct MappedSocket : IAbstractSocket {
  MappedSocket(IAbstractSocketListener& l, MappedFactory& f) : inner(CreateSocket(&l)), factory(f) {}
  int ConnectInternet() override { return inner->ConnectInternet(); }
  inline int Connect(const vxchar* host, unsigned port) override;
  int Close() override { return inner->Close(); }
  inline int SetTimeout(unsigned seconds) override;
  int Send(const void* data, int length) override { return inner->Send(data, length); }
  int Receive(void* buffer, int length) override { return inner->Receive(buffer, length); }
  std::unique_ptr<IAbstractSocket> inner;
  MappedFactory& factory;
};

struct MappedFactory : IAbstractSocketFactoryStandard {
  IAbstractSocket* AsfCreateSocket(IAbstractSocketListener& l) override { return new MappedSocket(l, *this); }
  std::function<unsigned(unsigned)> map = [](unsigned port) { return port; };
  std::function<void()> onConnect;
  std::vector<std::u16string> hosts;
  unsigned asked = 0;   // the last time-out asked for
  unsigned given = 1;   // what the socket waits instead
};

int MappedSocket::Connect(const vxchar* host, unsigned port) {
  factory.hosts.push_back(host ? host : u"");
  if (factory.onConnect) factory.onConnect();
  return inner->Connect(u"127.0.0.1", factory.map(port));
}

int MappedSocket::SetTimeout(unsigned seconds) {
  factory.asked = seconds;
  return inner->SetTimeout(factory.given);
}

}  // namespace vxtest
