// pkzip [-es] [-u] [--] PACKET FILE...: write PACKET as a ZIP of the files, keeping the
// old entries no file replaces; "--" ends the options. A FILE may end in a DOS wild card ("DIR/*.*"), expanded here
// since no shell stands between the caller and this program.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "tools/archive_entries.h"
#include "tools/archive_pack.h"

namespace {

// The regular files an argument names (a file, or a DOS wild card such as DIR/*.*);
// false when a plain name is not a file.
bool expandFileArgument(const std::string& arg, std::vector<std::string>& files) {
  auto slash = arg.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : arg.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? arg : arg.substr(slash + 1);
  if (pattern.find_first_of("*?") == std::string::npos) {
    if (!platform::pathExists(arg) || platform::isDirectory(arg)) return false;
    files.push_back(arg);
    return true;
  }
  if (!dir.empty() && !platform::isDirectory(dir)) return true;  // matches nothing
  std::vector<std::string> names = platform::listMatching(dir, pattern);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) files.push_back(dir + name);
  return true;
}

bool knownOption(std::string_view option) {
  return option == "-u" || option == "-a" || (option.size() >= 2 && option.substr(0, 2) == "-e");
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::string_view(argv[arg]) == "--") {
      ++arg;  // the options end; what follows are names, whatever they begin with
      break;
    }
    if (!knownOption(argv[arg])) {
      std::fprintf(stderr, "pkzip: unknown option %s\n", tools::printable(argv[arg]).c_str());
      return 1;
    }
  }
  if (argc - arg < 2) {
    std::fprintf(stderr, "usage: pkzip [-es] [-u] [--] PACKET FILE...\n");
    return 1;
  }
  std::string packet = argv[arg++];
  std::vector<std::string> files;
  for (; arg < argc; ++arg) {
    if (!expandFileArgument(argv[arg], files)) {
      std::fprintf(stderr, "pkzip: %s: no such file\n", tools::printable(argv[arg]).c_str());
      return 2;
    }
  }
  tools::PackResult result = tools::packArchive(packet, files);
  if (result.status != 0) {
    std::fprintf(stderr, "pkzip: %s: %s\n", tools::printable(packet).c_str(), tools::printable(result.error).c_str());
    return result.status;
  }
  std::printf("pkzip: %s written with %d entries\n", tools::printable(packet).c_str(), result.entries);
  // Last, so that a caller that keeps only the last line of the output sees it.
  if (!result.warning.empty()) {
    std::fflush(stdout);
    std::fprintf(stderr, "pkzip warning: %s\n", result.warning.c_str());
  }
  return 0;
}
