// The socket factory the protocols create and drop their sockets through,
// and the standard one over the platform sockets. Platform layer.
#pragma once

#include "platform/async_socket.h"

class IAbstractSocketFactory {
 public:
  virtual ~IAbstractSocketFactory() = default;
  virtual IAbstractSocket* AsfCreateSocket(IAbstractSocketListener& listener) = 0;
  // Destroys the socket the pointer holds, if any, and nulls the pointer.
  virtual void AsfDeleteSocket(IAbstractSocket*& socket) = 0;
  virtual void AsfAbortSocket(IAbstractSocket*& socket) = 0;
  virtual void AsfOnSocketFailed() {}
};

class IAbstractSocketFactoryStandard : public IAbstractSocketFactory {
 public:
  IAbstractSocket* AsfCreateSocket(IAbstractSocketListener& listener) override { return CreateSocket(&listener); }
  void AsfDeleteSocket(IAbstractSocket*& socket) override {
    delete socket;
    socket = nullptr;
  }
  void AsfAbortSocket(IAbstractSocket*&) override {}
};
