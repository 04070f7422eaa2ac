// Test support: a Python loopback server as a child process, given its
// arguments; its first printed line (which names the port) is kept, and the
// child is ended by its pid when the object goes.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vxtest {

class PythonPeer {
 public:
  explicit PythonPeer(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<char*> argv{const_cast<char*>("python3")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      execvp("python3", argv.data());
      _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    char line[256] = {};
    if (in && std::fgets(line, sizeof line, in)) m_firstLine = line;
    if (in) std::fclose(in);
  }
  ~PythonPeer() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
  }
  PythonPeer(const PythonPeer&) = delete;
  PythonPeer& operator=(const PythonPeer&) = delete;

  const std::string& FirstLine() const { return m_firstLine; }

 private:
  pid_t m_pid = -1;
  std::string m_firstLine;
};

}  // namespace vxtest
