/*
 * Turns the test tables' codes into queries and runs each query every way the engine can read.
 * Each way's scan is checked against the portable path read through the window, on one thread.
 * Recorder is the sink each scan feeds: it stores every matched header block and header into a
 * Found until its capacity is reached. matchesEveryWay first asks the matcher alone on each search
 * path. When the text length fits the header's block count, it also writes a file holding only
 * that message and scans it.
 */
#include "engine_tester.h"

#include <cstring>

#include "support/packet_builder.h"
#include "support/temp_dir.h"

using namespace paksift::engine;
using namespace paksift::qwk;

namespace {

// Any code outside 1 to 5, negative ones included, falls to Entire Message.
Field fieldOf(int code) {
  switch (code) {
    case 1: return Field::To;
    case 2: return Field::From;
    case 3: return Field::Subject;
    case 4: return Field::MessageBody;
    case 5: return Field::Conference;
    default: return Field::EntireMessage;
  }
}

// Takes every match, or up to a capacity.
class Recorder : public MatchSink {
 public:
  Recorder(Found& found, std::size_t capacity) : found_(found), capacity_(capacity) {}
  bool matched(std::uint32_t headerBlock, const MessageHeader& header) override {
    found_.blocks.push_back(headerBlock);
    found_.headers.push_back(header);
    // Returning false asks the scan to stop. With capacity 2, the first match returns true (1 < 2)
    // and the second false (2 < 2 fails); zero means no limit.
    return capacity_ == 0 || found_.blocks.size() < capacity_;
  }
  // With no limit the room is SIZE_MAX; otherwise it is how many matches are still wanted.
  std::size_t room() const override { return capacity_ == 0 ? SIZE_MAX : capacity_ - found_.blocks.size(); }

 private:
  Found& found_;
  std::size_t capacity_;
};

}  // namespace

Query queryOf(const Codes& c) {
  Query q;
  // A mode outside 0 to 5 still fills in the terms but sets matchesNothing on the query.
  const bool valid = c.mode >= 0 && c.mode <= 5;
  // The first term is negated in modes 1, 4 and 5. The second term is set only for mode 2 and
  // above, negated in modes 3 and 5.
  q.first = {c.s1, fieldOf(c.f1), c.mode == 1 || c.mode == 4 || c.mode == 5};
  if (c.mode >= 2) q.second = Term{c.s2, fieldOf(c.f2), c.mode == 3 || c.mode == 5};
  q.logic = c.logic == 1 ? Logic::And : Logic::Or;
  q.letters = c.ci == 1 ? LetterCase::Insensitive : LetterCase::Sensitive;
  q.matchesNothing = !valid;
  return q;
}

std::vector<SearchPath> availablePaths() {
  std::vector<SearchPath> paths;
  for (SearchPath p : {SearchPath::Portable, SearchPath::Sse2, SearchPath::Avx2, SearchPath::Avx512})
    if (searchPathAvailable(p)) paths.push_back(p);
  return paths;
}

const char* pathName(SearchPath p) {
  return p == SearchPath::Avx512 ? "AVX-512"
         : p == SearchPath::Avx2  ? "AVX2"
         : p == SearchPath::Sse2  ? "SSE2"
                                  : "portable";
}

std::vector<Way> everyWay() {
  std::vector<Way> ways;
  for (SearchPath path : availablePaths()) {
    // Three ways per path: read window on one thread, mapped on one thread, and mapped on two
    // threads.
    ways.push_back({path, true, true});
    ways.push_back({path, false, true});
    ways.push_back({path, false, false});
  }
  return ways;
}

std::string describe(const Way& way) {
  return std::string(pathName(way.path)) + (way.windowed ? ", read window" : ", mapped") +
         (way.oneThread ? ", one thread" : ", two threads");
}

Found scanOneWay(const std::string& path, const Matcher& matcher, const Way& way, std::size_t capacity) {
  ScanOptions options;
  options.read.windowed = way.windowed;
  options.searchPath = way.path;
  options.oneThread = way.oneThread;
  Found found;
  Recorder recorder(found, capacity);
  const ScanResult result = scanMessageFile(path, matcher, recorder, options);
  // The end state and last index are kept with the matches, so the ways are also compared on how
  // and where they stopped.
  found.end = result.end;
  found.lastIndex = result.lastIndex;
  return found;
}

Found scanEveryWay(const std::string& path, const Query& query, const ConferenceNames& names, std::size_t capacity) {
  const Matcher matcher(query, names);
  // The baseline that every other way must equal.
  const Found plain = scanOneWay(path, matcher, {SearchPath::Portable, true, true}, capacity);
  for (const Way& way : everyWay()) {
    const Found found = scanOneWay(path, matcher, way, capacity);
    EXPECT_EQ(found.end, plain.end) << describe(way);
    EXPECT_EQ(found.lastIndex, plain.lastIndex) << describe(way);
    EXPECT_EQ(found.blocks, plain.blocks) << describe(way);
    EXPECT_TRUE(found.headers == plain.headers) << describe(way);
  }
  return plain;
}

bool matchesEveryWay(const Query& query, MessageHeader header, std::string_view text, const ConferenceNames& names) {
  // The file written below needs the header bytes as stored, while the matcher is given the header
  // after the conference rule.
  const MessageHeader stored = header;
  applyConferenceRule(header);
  std::vector<bool> results;
  for (SearchPath path : availablePaths()) {
    const Matcher matcher(query, names, path);
    SearchTexts texts;
    matcher.buildTexts(texts, header, text);
    results.push_back(matcher.matches(texts));
    EXPECT_EQ(results.back(), results.front()) << pathName(path);
  }
  const int count = blockCount(stored);
  // The file is built only when the text exactly fills the blocks after the header. For example, a
  // block count of 3 needs a text of 2 * blockSize bytes.
  if (count >= 1 && text.size() == static_cast<std::size_t>(count - 1) * blockSize) {
    TempDir dir;
    // One block of blanks opens the file, so the message header lands in block 1, the block the
    // expected list names.
    std::string bytes(blockSize, ' ');
    bytes.append(reinterpret_cast<const char*>(stored.data()), blockSize);
    bytes.append(text);
    const std::string path = dir.file("MESSAGES.DAT");
    packet::writeFile(path, bytes);
    const Found found = scanEveryWay(path, query, names);
    EXPECT_EQ(found.blocks, results.front() ? std::vector<std::uint32_t>{1} : std::vector<std::uint32_t>{})
        << "the scan of the message alone";
  }
  return results.front();
}
