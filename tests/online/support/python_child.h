// Test support: a Python peer run as a child process, its first line of
// output read (where it says its ports), ended by its pid.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vxtest {

class PythonChild {
 public:
  // Runs "python3 args..." and keeps the first line it prints.
  explicit PythonChild(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv{const_cast<char*>("python3")};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execvp("python3", argv.data());
      _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    char line[1024] = {};
    if (in && std::fgets(line, sizeof line, in)) m_first = line;
    if (in) std::fclose(in);
  }
  ~PythonChild() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
  }
  PythonChild(const PythonChild&) = delete;
  PythonChild& operator=(const PythonChild&) = delete;

  const std::string& FirstLine() const { return m_first; }

 private:
  pid_t m_pid = -1;
  std::string m_first;
};

}  // namespace vxtest
