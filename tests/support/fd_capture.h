// Sends one of this process's descriptors (1 or 2) into a file for a scope, so a test
// can see what a child program or the code under test wrote there.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "support/packet_builder.h"

struct FdCapture {
  int fd;
  int saved;
  std::string path;
  FdCapture(int which, std::string file) : fd(which), saved(dup(which)), path(std::move(file)) {
    std::fflush(nullptr);
    int f = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(f, fd);
    close(f);
  }
  FdCapture(const FdCapture&) = delete;
  FdCapture& operator=(const FdCapture&) = delete;
  // Puts the descriptor back and returns what was written meanwhile.
  std::string stop() {
    if (saved >= 0) {
      std::fflush(nullptr);
      dup2(saved, fd);
      close(saved);
      saved = -1;
    }
    return packet::readFile(path);
  }
  ~FdCapture() { stop(); }
};
