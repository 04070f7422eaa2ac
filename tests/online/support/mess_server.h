// Test support: the Python message-exchange server (mess_server.py) as a
// child process listening on n loopback ports, each with its own scripts,
// and the decoded requests each connection sent; and the envelope tool
// (mess_envelope.py) that writes replies and reads requests. Ended by pid.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "online/support/python_child.h"
#include "support/temp_dir.h"

namespace vxtest {

// Runs a command line; its output without the last line break.
inline std::string CommandOutput(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char chunk[4096];
  for (size_t n; p && (n = fread(chunk, 1, sizeof chunk, p)) > 0;) out.append(chunk, n);
  if (p) pclose(p);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Runs the envelope tool.
inline std::string MessEnvelope(const std::string& verb, const std::string& arg) {
  return CommandOutput("python3 " VX_MESS_ENVELOPE " " + verb + " '" + arg + "'");
}

inline std::string ToHex(const std::string& bytes) {
  std::string h;
  char two[3];
  for (unsigned char c : bytes) h.append(two, size_t(std::snprintf(two, sizeof two, "%02x", c)));
  return h;
}

inline std::string FromHex(const std::string& hex) {
  std::string b;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return b;
}

struct MessSeen {
  int port;
  int connection;
  std::string line;
};

class MessServer {
 public:
  // Each script: the port index, then a JSON list of steps.
  MessServer(const std::vector<std::pair<int, std::string>>& scripts, int ports) {
    m_file = m_dir.str() + "/scripts.txt";
    std::ofstream out(m_file);
    for (const auto& s : scripts) out << s.first << " " << s.second << "\n";
    out.close();
    m_child.reset(new PythonChild({VX_MESS_SERVER, m_file, std::to_string(ports)}));
    std::istringstream words(m_child->FirstLine());
    std::string w;
    words >> w;
    while (words >> w && w != "REFUSE") m_ports.push_back(unsigned(std::stoul(w)));
    words >> m_refuse;
  }
  MessServer(const MessServer&) = delete;
  MessServer& operator=(const MessServer&) = delete;

  unsigned Port(int index = 0) const { return size_t(index) < m_ports.size() ? m_ports[index] : 0; }
  unsigned RefusingPort() const { return m_refuse; }
  std::vector<MessSeen> Seen() const {
    std::vector<MessSeen> out;
    std::ifstream in(m_file + ".seen");
    for (std::string l; std::getline(in, l);) {
      const size_t a = l.find('\t'), b = l.find('\t', a + 1);
      if (a == std::string::npos || b == std::string::npos) continue;
      out.push_back({std::stoi(l.substr(0, a)), std::stoi(l.substr(a + 1, b - a - 1)), l.substr(b + 1)});
    }
    return out;
  }
  // The lines of the ended connections to one port, without "end".
  std::vector<std::string> Lines(int port) const {
    std::vector<std::string> out;
    for (const MessSeen& s : Seen())
      if (s.port == port && s.line != "end") out.push_back(s.line);
    return out;
  }
  int Ended(int port) const {
    int n = 0;
    for (const MessSeen& s : Seen()) n += s.port == port && s.line == "end";
    return n;
  }
  // The server notes a connection when it sees the close, which may come
  // after the client has finished: waits up to five seconds for n.
  bool WaitEnded(int port, int n) const {
    for (int i = 0; i < 500 && Ended(port) < n; ++i) usleep(10000);
    return Ended(port) >= n;
  }

 private:
  TempDir m_dir;
  std::string m_file;
  std::unique_ptr<PythonChild> m_child;
  std::vector<unsigned> m_ports;
  unsigned m_refuse = 0;
};

}  // namespace vxtest
