// A private X server for one test: Xvfb on a display number it picks itself.
#pragma once

#include <sys/types.h>

#include <string>

namespace testdisplay {

class Xvfb {
 public:
  // Starts Xvfb (a screen of that many bits a pixel) and waits
  // (generously) until it accepts connections.
  Xvfb(int width = 1024, int height = 768, int depth = 24);
  ~Xvfb();
  Xvfb(const Xvfb &) = delete;
  Xvfb &operator=(const Xvfb &) = delete;

  bool running() const { return !name_.empty(); }
  const std::string &name() const { return name_; }  // ":N"
  const std::string &error() const { return error_; }
  // Ends the server now (the end of an X session).
  void stop();

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string error_;
};

// True when an Xvfb program is on the PATH.
bool xvfb_installed();

}  // namespace testdisplay
