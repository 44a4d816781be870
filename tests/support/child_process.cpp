/*
 * Runs this same executable as a child process and reads its output through a pipe, with a second
 * pipe for its input on request. The constructor forks and executes, readLine() cuts the output
 * into lines, and wait() collects the exit status. A positive pid_ means a child not yet waited
 * for, and kill() and wait() do nothing without one.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace testsupport {

ChildProcess::ChildProcess(const char *name, const std::vector<std::string> &extraEnv, bool withInput) {
  std::vector<std::string> envStrings;
  for (char **e = environ; *e; ++e) envStrings.emplace_back(*e);
  envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
  // Pointers are taken only once envStrings is complete, since growing it could move the strings.
  std::vector<char *> envp;
  for (std::string &s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string arg0 = name;
  char *argv[] = {arg0.data(), nullptr};

  int toChild[2] = {-1, -1}, fromChild[2];
  if (withInput && pipe2(toChild, O_CLOEXEC) != 0) return;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    if (withInput) {
      ::close(toChild[0]);
      ::close(toChild[1]);
    }
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    if (withInput) dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    execve("/proc/self/exe", argv, envp.data());
    _exit(127);
  }
  if (withInput) {
    ::close(toChild[0]);
    in_ = toChild[1];
  }
  ::close(fromChild[1]);
  out_ = fromChild[0];
}

ChildProcess::~ChildProcess() {
  // Closing comes first: a child that reads its input to the end would otherwise never finish, and
  // wait() would block.
  closeInput();
  wait();
  if (out_ >= 0) ::close(out_);
}

std::string ChildProcess::readLine() {
  for (;;) {
    size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    char chunk[256];
    ssize_t got = out_ >= 0 ? ::read(out_, chunk, sizeof chunk) : 0;
    // At the end or on an error, an unfinished last line is still handed out once.
    if (got <= 0) {
      std::string rest;
      rest.swap(buffered_);
      return rest;
    }
    buffered_.append(chunk, static_cast<size_t>(got));
  }
}

void ChildProcess::closeInput() {
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

void ChildProcess::kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

int ChildProcess::wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  pid_t done = waitpid(pid_, &status, 0);
  pid_ = -1;
  if (done < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testsupport
