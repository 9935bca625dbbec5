// Scan throughput over a large random MESSAGES.DAT, and the helpers of run_scan_bench.sh.
//   bench_scan_throughput --generate DIR [MESSAGES]   write the packet once
//   bench_scan_throughput --set FILE S1 S2 F1 F2 MODE LOGIC CI
//                                                     write a PAKSIFT.SET of one Screen set
//   PAKSIFT_BENCH_DIR=DIR bench_scan_throughput       time the scans over it
// Without PAKSIFT_BENCH_DIR a small packet is generated in a temporary directory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "paksift/engine/scan_message_file.h"
#include "paksift/qwksets/qwkset_file.h"
#include "paksift/search/collect_matches.h"
#include "paksift/state/search_settings.h"
#include "support/packet_builder.h"
#include "support/search_definition.h"

using namespace paksift::engine;
using namespace paksift::qwk;
using namespace paksift::qwksets;
using namespace paksift::search;
using namespace paksift::state;

namespace {

// The word the generator puts into about one message in a hundred.
constexpr const char* presentWord = "Kilroy";
// A word that occurs nowhere: every byte is searched.
constexpr const char* absentWord = "qzxjvkw";

std::string packetDir;

packet::RandomOptions options(std::size_t messages) {
  packet::RandomOptions o;
  o.seed = 42;
  o.messages = messages;
  o.needle = presentWord;
  o.needlePercent = 1;
  return o;
}

void setUp() {
  if (const char* dir = std::getenv("PAKSIFT_BENCH_DIR")) {
    packetDir = std::string(dir) + "/";
    return;
  }
  packetDir = (std::filesystem::temp_directory_path() / "paksift-bench-small/").string();
  std::filesystem::create_directories(packetDir);
  if (!std::filesystem::exists(packetDir + "MESSAGES.DAT")) packet::writeRandomPacket(packetDir, options(20000));
}

using Search = SearchDefinition;

// Keeps the header blocks of the matches, as a match list without display lines does.
class Blocks : public MatchSink {
 public:
  bool matched(std::uint32_t headerBlock, const MessageHeader&) override {
    blocks.push_back(headerBlock);
    return true;
  }
  bool wantsHeaders() const override { return false; }
  std::vector<std::uint32_t> blocks;
};

void scan(benchmark::State& state, Search s) {
  resetSearchSettings();
  applySearch(s);
  const Matcher matcher(queryFor(searchSettings));
  const std::string path = packetDir + "MESSAGES.DAT";
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  std::size_t found = 0;
  for (auto _ : state) {
    Blocks sink;
    scanMessageFile(path, matcher, sink);
    found = sink.blocks.size();
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
  state.counters["matches"] = static_cast<double>(found);
}

const Search absentSensitive{absentWord, "", FieldEntireMessage, 0, 0, 0, 0};
const Search absentInsensitive{absentWord, "", FieldEntireMessage, 0, 0, 0, 1};
const Search presentSensitive{presentWord, "", FieldMessageBody, 0, 0, 0, 0};
const Search presentInsensitive{"kilroy", "", FieldMessageBody, 0, 0, 0, 1};
const Search multipleAnd{"kilroy", "!qzxjvkw", FieldMessageBody, FieldEntireMessage, 3, 1, 1};
const Search multipleOr{absentWord, "zqxjv", FieldEntireMessage, FieldMessageBody, 2, 0, 1};
const Search fromField{"smith", "", FieldFrom, 0, 0, 0, 1};

}  // namespace

BENCHMARK_CAPTURE(scan, absent_case_sensitive, absentSensitive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scan, absent_case_insensitive, absentInsensitive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scan, present_case_sensitive, presentSensitive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scan, present_case_insensitive, presentInsensitive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scan, multiple_and, multipleAnd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scan, multiple_or_absent, multipleOr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scan, from_field, fromField)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--generate") {
    std::string dir = std::string(argv[2]) + "/";
    std::filesystem::create_directories(dir);
    std::size_t messages = argc >= 4 ? std::stoul(argv[3]) : 150000;
    packet::RandomResult r = packet::writeRandomPacket(dir, options(messages));
    std::printf("%zu messages, %llu bytes, %zu with \"%s\"\n", r.messages,
                static_cast<unsigned long long>(r.bytes), r.needleMessages, presentWord);
    return 0;
  }
  if (argc == 10 && std::string(argv[1]) == "--set") {
    resetSearchSettings();
    applySearch({argv[3], argv[4], std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]),
                 std::atoi(argv[8]), std::atoi(argv[9])});
    std::filesystem::remove(argv[2]);
    const std::string error = appendQwkSet(argv[2], makeQwkSetRecord("bench"));
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    return error.empty() ? 0 : 1;
  }
  setUp();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
