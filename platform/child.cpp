#include "platform/child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/ascii.h"
#include "platform/files.h"

extern char** environ;

namespace platform {

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The name in the current directory, then in each PATH directory.
std::string searchCurrentThenPath(const std::string& name) {
  if (isExecutableFile(name)) return "./" + name;
  return searchPath(name);
}

// "PKUNZIP.EXE" -> "pkunzip": lower case, without a .EXE/.COM/.BAT ending.
std::string unixName(std::string name) {
  for (char& c : name) c = asciiLower(c);
  for (const char* ext : {".exe", ".com", ".bat"}) {
    std::size_t n = std::char_traits<char>::length(ext);
    if (name.size() > n && name.compare(name.size() - n, n, ext) == 0) {
      name.resize(name.size() - n);
      break;
    }
  }
  return name;
}

// Restores SIGINT and SIGQUIT when the wait for a child ends.
struct IgnoreInterrupts {
  struct sigaction oldInt {}, oldQuit {};
  IgnoreInterrupts() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &oldInt);
    sigaction(SIGQUIT, &ign, &oldQuit);
  }
  ~IgnoreInterrupts() {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
  }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;
};

}  // namespace

std::vector<std::string> companionDirectories() {
  std::string own = programDirectory();
  // programDirectory comes from /proc/self/exe, which has no symbolic links left, so
  // ".." can be resolved on the text alone.
  std::string libexec = std::filesystem::path(own + "../libexec/paksift/").lexically_normal().string();
  return {own, libexec};
}

std::string searchPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  const char* pathEnv = std::getenv("PATH");
  std::string_view path = pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    auto colon = path.find(':');
    std::string dir(path.substr(0, colon));
    if (dir.empty()) dir = ".";
    if (dir.back() != '/') dir += '/';
    std::string candidate = dir + name;
    if (isExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    path.remove_prefix(colon + 1);
  }
  return {};
}

std::string resolveProgram(std::string_view nameView) {
  std::string name(nameView);
  if (name.empty()) return {};
  auto slash = name.rfind('/');
  if (slash != std::string::npos) {
    // A path: as given, then with its file name in the Unix spelling.
    if (isExecutableFile(name)) return name;
    std::string other = name.substr(0, slash + 1) + unixName(name.substr(slash + 1));
    return isExecutableFile(other) ? other : std::string();
  }
  std::string lowered = unixName(name);
  for (const std::string& candidate : {name, lowered}) {
    std::string found = searchCurrentThenPath(candidate);
    if (!found.empty()) return found;
  }
  for (const std::string& dir : companionDirectories())
    for (const std::string& candidate : {name, lowered})
      if (isExecutableFile(dir + candidate)) return dir + candidate;
  return {};
}

ChildRun startChild(std::string_view program, const std::vector<std::string>& args, bool silenceStdout) {
  ChildRun run;
  std::string path = resolveProgram(program);
  if (path.empty()) {
    run.startError = ENOENT;
    return run;
  }
  std::vector<std::string> words;
  words.reserve(args.size() + 1);
  words.push_back(path);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (silenceStdout) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  std::fflush(stdout);
  std::fflush(stderr);
  IgnoreInterrupts ignore;  // Ctrl-C reaches the child, not this program
  pid_t pid = 0;
  int err = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    run.startError = err;
    return run;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      run.startError = errno;
      return run;
    }
  }
  if (WIFEXITED(status))
    run.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    run.exitCode = 128 + WTERMSIG(status);  // as the shells report a killed child
  return run;
}

int runChild(std::string_view program, const std::vector<std::string>& args, bool silenceStdout) {
  return startChild(program, args, silenceStdout).exitCode;
}

std::string commandInterpreter() {
  for (const char* var : {"COMSPEC", "SHELL"}) {
    const char* value = std::getenv(var);
    if (value && *value) return value;
  }
  return "/bin/sh";
}

}  // namespace platform
