// Test support: a Python loopback server (script_server.py, or another
// peer that reads scripts the same way) as a child process: one script line
// per connection, the port it listens on, a port that refuses, and what each
// connection sent.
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
#ifdef VX_SCRIPT_SERVER
  explicit ScriptServer(const std::vector<std::string>& scripts) : ScriptServer(VX_SCRIPT_SERVER, scripts) {}
#endif
  // Another peer of the same kind: it reads the script file and says its
  // port first (a refusing port only when it has one).
  ScriptServer(const std::string& peer, const std::vector<std::string>& scripts)
      : m_file(WriteScripts(m_dir, scripts)), m_peer({peer, m_file}) {
    if (std::sscanf(m_peer.FirstLine().c_str(), "PORT %u REFUSE %u", &m_port, &m_refuse) < 1) m_port = m_refuse = 0;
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
