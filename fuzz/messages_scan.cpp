// A message file through the search engine, read every way: mapped on one thread and on
// two, and through the read window. The first bytes choose the search: byte 0 the string
// from a short list, byte 1 the field, byte 2 the case rule and the negation; the rest is
// the message file. Every way must find the same.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/memory_file.h"
#include "paksift/engine/scan_message_file.h"

using namespace paksift::engine;
using namespace paksift::qwk;

namespace {

struct Found {
  ScanEnd end;
  std::uint64_t lastIndex;
  std::vector<std::uint32_t> blocks;
  bool operator==(const Found&) const = default;
};

// Takes a few matches, as the program's match list does when memory is short.
class Collect : public MatchSink {
 public:
  explicit Collect(std::vector<std::uint32_t>& blocks) : blocks_(blocks) {}
  bool matched(std::uint32_t headerBlock, const MessageHeader&) override {
    blocks_.push_back(headerBlock);
    return blocks_.size() < capacity;
  }
  std::size_t room() const override { return capacity - blocks_.size(); }
  static constexpr std::size_t capacity = 20;

 private:
  std::vector<std::uint32_t>& blocks_;
};

Found scan(const std::string& path, const Matcher& matcher, bool windowed, bool oneThread) {
  ScanOptions options;
  options.read.windowed = windowed;
  options.oneThread = oneThread;
  Found found{};
  Collect sink(found.blocks);
  const ScanResult result = scanMessageFile(path, matcher, sink, options);
  found.end = result.end;
  found.lastIndex = result.lastIndex;
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  constexpr std::array<std::string_view, 6> strings = {"a", "the", "SMITH", "\xE3", " ", "Re:"};
  constexpr std::array<Field, 6> fields = {Field::EntireMessage, Field::To,          Field::From,
                                           Field::Subject,       Field::MessageBody, Field::Conference};
  Query query;
  query.first = {std::string(strings[data[0] % strings.size()]), fields[data[1] % fields.size()]};
  query.letters = data[2] & 1 ? LetterCase::Insensitive : LetterCase::Sensitive;
  // Negation codes 0 to 2: the string, NOT the string, the string twice.
  const int negation = (data[2] >> 1) % 3;
  query.first.negated = negation == 1;
  if (negation == 2) query.second = Term{query.first.text, Field::EntireMessage, false};
  const Matcher matcher(query, [](int number) { return number == 0 ? "Main Board" : number == 1 ? "Chat" : "--?--"; });

  static const fuzz::MemoryFile file("messages");
  const std::string path = file.write({reinterpret_cast<const char*>(data) + 3, size - 3});
  const Found window = scan(path, matcher, true, true);
  if (!(scan(path, matcher, false, true) == window) || !(scan(path, matcher, false, false) == window)) {
    std::fprintf(stderr, "the mapped file and the read window found different matches\n");
    std::abort();
  }
  return 0;
}
