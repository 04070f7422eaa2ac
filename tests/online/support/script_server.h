// Test support: the Python loopback server (script_server.py) as a child
// process: one script line per connection, the port it listens on, a port
// that refuses, and the bytes each connection sent.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "online/support/python_child.h"
#include "support/temp_dir.h"

namespace vxtest {

class ScriptServer {
 public:
  explicit ScriptServer(const std::vector<std::string>& scripts) : m_file(WriteScripts(m_dir, scripts)),
                                                                    m_peer({VX_SCRIPT_SERVER, m_file}) {
    if (std::sscanf(m_peer.FirstLine().c_str(), "PORT %u REFUSE %u", &m_port, &m_refuse) != 2) m_port = m_refuse = 0;
  }
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  unsigned Port() const { return m_port; }
  unsigned RefusingPort() const { return m_refuse; }
  // Hex of the bytes each ended connection sent, in the order they ended.
  std::vector<std::string> Seen() const {
    std::vector<std::string> lines;
    std::ifstream in(m_file + ".seen");
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

 private:
  static std::string WriteScripts(const TempDir& dir, const std::vector<std::string>& scripts) {
    const std::string file = dir.str() + "/scripts.txt";
    std::ofstream out(file);
    for (const std::string& s : scripts) out << (s.empty() ? "close" : s) << "\n";
    return file;
  }

  TempDir m_dir;
  std::string m_file;
  PythonChild m_peer;
  unsigned m_port = 0, m_refuse = 0;
};

inline std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string h;
  for (unsigned char c : bytes) h += std::string{d[c >> 4], d[c & 15]};
  return h;
}

}  // namespace vxtest
