/*
 * Finds and runs helper programs. resolveProgram turns a configured name, possibly a DOS spelling
 * such as "PKUNZIP.EXE", into an executable path, searching the current directory, PATH and the
 * companion directories. startChild starts that path with posix_spawn and an argument vector, and
 * waits for it while this process ignores Ctrl-C and Ctrl-\. With capture, the child's standard
 * output and standard error go to an unlinked temporary file. After the wait, lastOutputLine
 * reduces the file's last 4096 bytes to the last visible line.
 */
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
#include <optional>

#include "platform/ascii.h"
#include "platform/files.h"

extern char** environ;

namespace platform {

namespace {

// Only a regular file counts, so a searchable directory of the same name is passed over.
bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The name in the current directory, then in each PATH directory.
std::string searchCurrentThenPath(const std::string& name) {
  // The "./" prefix gives a match here the same path form as the results of searchPath.
  if (isExecutableFile(name)) return "./" + name;
  return searchPath(name);
}

// "PKUNZIP.EXE" -> "pkunzip": lower case, without a .EXE/.COM/.BAT ending.
std::string unixName(std::string name) {
  for (char& c : name) c = asciiLower(c);
  for (const char* ext : {".exe", ".com", ".bat"}) {
    std::size_t n = std::char_traits<char>::length(ext);
    // The size test keeps a bare ".exe" from becoming empty, and only one ending is removed, so
    // "A.EXE.COM" becomes "a.exe".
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

// A temporary file that holds a child's output; gone from the file system from the
// start, closed by the destructor.
struct OutputFile {
  int fd = -1;
  OutputFile() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/paksift-child-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
      pattern = "/tmp/paksift-child-XXXXXX";
      fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    }
    // Unlinked at once, the file lives only through fd and no name is left behind, even if the
    // program is killed.
    if (fd >= 0) ::unlink(pattern.c_str());
  }
  ~OutputFile() {
    if (fd >= 0) ::close(fd);
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The end of what was written: enough for a last line.
  std::string tail() const {
    constexpr off_t keep = 4096;
    // A 10000-byte file gives from = 5904 and 4096 bytes read. The text may start mid-line, but
    // only its last visible line is used. A failed read gives "".
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size <= 0) return {};
    const off_t from = size > keep ? size - keep : 0;
    std::string text(static_cast<std::size_t>(size - from), '\0');
    const ssize_t got = ::pread(fd, text.data(), text.size(), from);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
  }
};

}  // namespace

std::string lastOutputLine(std::string_view output) {
  std::string last;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(start, end - start);
    start = end + 1;
    // What a terminal shows of the line: the part after its last carriage return.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // "abc\rxy\r" loses its trailing '\r' first, then everything up to the last '\r', which leaves
    // "xy".
    if (const std::size_t cr = line.rfind('\r'); cr != std::string_view::npos) line.remove_prefix(cr + 1);
    std::string shown;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      if (c == 0x1B) {
        // An escape sequence: ESC [ parameters final byte, or ESC and one byte.
        if (i + 1 < line.size() && line[i + 1] == '[') {
          // After skipping ESC and '[', this loop stops on the final byte, and the loop's ++i
          // skips it. In the other branch, ++i plus the loop's ++i skip ESC and one byte.
          i += 2;
          while (i < line.size() && !(line[i] >= 0x40 && line[i] <= 0x7E)) ++i;
        } else {
          ++i;
        }
        continue;
      }
      // Other control bytes and DEL are dropped, while bytes from 0x80 up are kept.
      if (c == '\t') shown += ' ';
      else if (c >= 0x20 && c != 0x7F) shown += static_cast<char>(c);
    }
    const std::size_t first = shown.find_first_not_of(' ');
    // Lines with only blanks never replace an earlier result, so trailing empty lines do not erase
    // it.
    if (first == std::string::npos) continue;
    last = shown.substr(first, shown.find_last_not_of(' ') - first + 1);
  }
  return last;
}

std::vector<std::string> companionDirectories() {
  std::string own = programDirectory();
  // programDirectory comes from /proc/self/exe, which has no symbolic links left, so
  // ".." can be resolved on the text alone.
  std::string libexec = std::filesystem::path(own + "../libexec/paksift/").lexically_normal().string();
  return {own, libexec};
}

std::string searchPath(const std::string& name) {
  // A name with a '/' is a path and is not looked up; resolveProgram handles those itself.
  if (name.empty() || name.find('/') != std::string::npos) return {};
  const char* pathEnv = std::getenv("PATH");
  std::string_view path = pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    auto colon = path.find(':');
    std::string dir(path.substr(0, colon));
    // An empty PATH entry means the current directory, so "/bin::/usr/bin" tries "/bin/", "./" and
    // "/usr/bin/".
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
    // Only the file name is respelled: "tools/PKUNZIP.EXE" is retried as "tools/pkunzip".
    std::string other = name.substr(0, slash + 1) + unixName(name.substr(slash + 1));
    return isExecutableFile(other) ? other : std::string();
  }
  std::string lowered = unixName(name);
  // Both spellings are tried in the current directory and on PATH before any companion directory,
  // so a copy found there wins over a shipped one.
  for (const std::string& candidate : {name, lowered}) {
    std::string found = searchCurrentThenPath(candidate);
    if (!found.empty()) return found;
  }
  for (const std::string& dir : companionDirectories())
    for (const std::string& candidate : {name, lowered})
      if (isExecutableFile(dir + candidate)) return dir + candidate;
  return {};
}

ChildRun startChild(std::string_view program, const std::vector<std::string>& args, bool captureOutput) {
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
  // argv points into words, which stays alive until posix_spawn has copied it.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  // Lives until startChild returns, so the output can still be read after the wait.
  std::optional<OutputFile> output;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (captureOutput) {
    output.emplace();
    if (output->fd >= 0) {
      // Both streams share one descriptor and its offset, so their text lands in the file in the
      // order written.
      posix_spawn_file_actions_adddup2(&actions, output->fd, 1);
      posix_spawn_file_actions_adddup2(&actions, output->fd, 2);
    } else {
      // No temporary file: the output is lost rather than written over the screen.
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  // Ignored signals stay ignored across exec, so SIGINT and SIGQUIT, ignored here while waiting,
  // and SIGPIPE are reset to default in the child.
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  // Output buffered by this program reaches the terminal before the child's.
  std::fflush(stdout);
  std::fflush(stderr);
  // Constructed before the spawn and destroyed at return, so the handlers are restored on every
  // path out.
  IgnoreInterrupts ignore;  // Ctrl-C reaches the child, not this program
  pid_t pid = 0;
  // posix_spawn returns its error number instead of setting errno.
  int err = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    run.startError = err;
    return run;
  }
  int status = 0;
  // A wait interrupted by a signal is retried. Any other failure is reported as startError with
  // exitCode still -1.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      run.startError = errno;
      return run;
    }
  }
  // A child killed by signal 9 reports 137. If neither test holds, exitCode stays -1.
  if (WIFEXITED(status))
    run.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    run.exitCode = 128 + WTERMSIG(status);  // as the shells report a killed child
  if (output && output->fd >= 0) run.lastLine = lastOutputLine(output->tail());
  return run;
}

int runChild(std::string_view program, const std::vector<std::string>& args, bool captureOutput) {
  // startError and lastLine are dropped, leaving -1 when the program could not be started.
  return startChild(program, args, captureOutput).exitCode;
}

std::string commandInterpreter() {
  // An empty value is skipped like an unset one.
  for (const char* var : {"COMSPEC", "SHELL"}) {
    const char* value = std::getenv(var);
    if (value && *value) return value;
  }
  return "/bin/sh";
}

}  // namespace platform
