// Test support of the online links: a listening socket on 127.0.0.1 at a
// port the system picks, for the loopback servers the exchanges are run
// against.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace vxtest {

// Opens the listener; `receiveWindow` above 0 sets the receive buffer the
// accepted connections inherit. Gives the socket and stores its port.
inline int OpenLoopbackListener(unsigned* port, int receiveWindow = 0) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (receiveWindow > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveWindow, sizeof receiveWindow);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  listen(fd, 16);
  return fd;
}

}  // namespace vxtest
