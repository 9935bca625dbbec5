// Writes the PAKSIFT.SET of one whole-road bench run: a single QwkSet searching the
// entire message for WORD, with the road's output.
//   bench_roads_set FILE ROAD WORD OUTDIR
// ROAD: screen (nothing written), textfile (OUTDIR/ROADS.TXT), filter (the nitwit
// filter), conference (a new conference "BENCH" in the packet).
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/settings.h"
#include "paksift/qwksets/qwkset_file.h"
#include "paksift/state/search_settings.h"

using namespace common;
using namespace paksift::qwksets;
using namespace paksift::state;

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench_roads_set FILE screen|textfile|filter|conference WORD OUTDIR\n");
    return 1;
  }
  const std::string road = argv[2];
  resetSearchSettings();
  SearchSettings& s = searchSettings;
  s.searchString1 = argv[3];
  s.searchField1 = FieldEntireMessage;
  s.caseInsensitive = 1;
  programSettings.outputDirectory = argv[4];
  if (road == "textfile") {
    s.outputMethod = OutputAsciiNew;
    s.outputFile = "ROADS.TXT";
  } else if (road == "filter") {
    s.filterMode = 1;
  } else if (road == "conference") {
    s.outputMethod = OutputNewConference;
    s.newConferenceName = "BENCH";
  } else if (road != "screen") {
    std::fprintf(stderr, "unknown road %s\n", road.c_str());
    return 1;
  }
  std::filesystem::remove(argv[1]);
  const std::string error = appendQwkSet(argv[1], makeQwkSetRecord("road " + road));
  if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
  return error.empty() ? 0 : 1;
}
