// Writes the demo packets bundled with the program: DEMO.QWK (a few hundred messages in
// several conferences) and DEMO.REP (a handful of replies). Run once by a developer:
//   build/tests/make_demo_packets demo/packets
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "support/packet_builder.h"
#include "support/temp_dir.h"

namespace {

// One subject and its body lines, each filed under a single conference number.
struct Topic {
  int conference;
  const char* subject;
  std::vector<const char*> lines;
};

// Index 0 is "ALL", which may appear as an addressee but never as a sender.
constexpr std::array<const char*, 12> people = {
    "ALL", "JOHN SMITH", "MARY JONES", "Ann Smithers", "BOB WILSON", "Sysop",
    "Carl Baker", "DOT MATRIX", "Eve Nakamura", "Frank Ortiz", "Gus Pappas", "Hilda Berg"};

const std::vector<Topic> topics = {
    {0, "Welcome to Demo BBS", {"Welcome, new callers!", "Please read the bulletins before posting.",
                                "Be kind, and keep the flames in the fireplace."}},
    {0, "Downtime tonight", {"The board will be down from 2 to 4 AM for a hard disk swap.",
                             "QWK packets will be ready again by breakfast."}},
    {1, "Anyone up for chess?", {"Looking for a correspondence chess partner.",
                                 "I play the Sicilian badly but with enthusiasm."}},
    {1, "Re: Weekend weather", {"Rain again, of course.", "Good weekend for reading mail offline!"}},
    {1, "Pizza meetup", {"Users' meetup at Tony's on Saturday, 7 PM.", "First round is on the sysop."}},
    {2, "FOR SALE: 14.4 modem", {"External 14.4k modem, works fine, $40.",
                                 "Comes with cable and the original manual."}},
    {2, "WANTED: VGA monitor", {"Looking for a 14-inch VGA monitor, cheap.", "Can pick up nearby."}},
    {2, "Car for sale", {"1987 sedan, blue, low miles.", "Call me after six."}},
    {3, "Pointer arithmetic", {"Why does my program crash when I walk off the end of an array?",
                               "It works on my machine but not on my friend's."}},
    {3, "Re: Pointer arithmetic", {"Because walking off the end of an array is undefined.",
                                   "Use the length you were given, always."}},
    {3, "Favourite editor?", {"Which editor do you all use for C?", "I am torn between two."}},
    {4, "Long conference names", {"This conference has a name longer than fourteen characters.",
                                  "Searching for it by name should still work."}},
};

// Builds 300 messages, each drawn from a random topic, with random people, dates and times.
packet::Packet demoPacket() {
  packet::Packet p;
  p.boardName = "Demo BBS";
  p.packetId = "DEMO";
  p.conferences = {{0, "Main Board"}, {1, "General Chat"}, {2, "Trading Post"},
                   {3, "Programming"}, {4, "DOVE-Net Synchronet Discussion"}};
  p.trailingLines = {"HELLO", "NEWS", "GOODBYE"};
  // A fixed seed, so the same sequence of numbers comes out on every run.
  unsigned seed = 7;
  // A linear congruential step: unsigned arithmetic wraps modulo 2^32, and bits 16 and up are
  // reduced below the bound. From seed 7, the first step gives 3429651764, shifted 52332, and
  // 52332 % 12 = 0, so message 1 takes the first topic.
  auto next = [&seed](unsigned below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  for (int i = 0; i < 300; ++i) {
    const Topic& topic = topics[next(static_cast<unsigned>(topics.size()))];
    packet::Message m;
    m.number = i + 1;
    m.to = people[next(people.size())];
    // Indices 1 to 11 only, so "ALL" is never the sender.
    m.from = people[1 + next(people.size() - 1)];
    m.subject = topic.subject;
    m.conference = topic.conference;
    char date[16], time[8];
    // Days stop at 28, so every day is valid in every month; the year is always 95.
    std::snprintf(date, sizeof date, "%02u-%02u-95", 1 + next(12), 1 + next(28));
    std::snprintf(time, sizeof time, "%02u:%02u", next(24), next(60));
    m.date = date;
    m.time = time;
    for (const char* line : topic.lines) m.lines.emplace_back(line);
    // A blank line, then a "--- " signature with the sender's name.
    m.lines.emplace_back("");
    m.lines.emplace_back(std::string("--- ") + m.from);
    // The two flags alternate at different periods: message 1 (i = 0) is right-justified and lacks
    // the last line's end, message 2 only has its last line's end, and message 4 (i = 3) lacks it
    // again.
    m.rightJustify = i % 2 == 0;
    m.lastLineEnd = i % 3 != 0;
    p.messages.push_back(m);
  }
  return p;
}

// Five replies from one user, all sharing a single date and time.
packet::Packet demoReplies() {
  packet::Packet p;
  p.packetId = "DEMO";
  const char* subjects[] = {"Re: Car for sale", "Re: Anyone up for chess?", "Re: Pizza meetup",
                            "Re: Favourite editor?", "Re: Downtime tonight"};
  // Matches subjects entry by entry, giving the conference of each topic that is replied to.
  int conferences[] = {2, 1, 1, 3, 0};
  for (int i = 0; i < 5; ++i) {
    packet::Message m;
    m.number = i + 1;
    m.to = "ALL";
    m.from = "DEMO USER";
    m.subject = subjects[i];
    m.conference = conferences[i];
    m.date = "03-01-95";
    m.time = "20:15";
    m.lines = {"Thanks for the note.", "I will call the board again tomorrow."};
    p.messages.push_back(m);
  }
  return p;
}

}  // namespace

// Needs exactly one argument and exits with 2 otherwise; it exits with 1 when writing or zipping
// throws.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_packets DIRECTORY\n");
    return 2;
  }
  // Both packets are written inside this directory as DEMO.QWK and DEMO.REP.
  const std::string out = std::string(argv[1]) + "/";
  try {
    {
      // Each packet is written into its own staging directory, which lasts only within its braces,
      // and the staged files are then zipped into one archive.
      TempDir staging;
      packet::writeQwk(demoPacket(), staging.prefix());
      packet::zipDirectory(staging.prefix(), out + "DEMO.QWK");
    }
    {
      TempDir staging;
      packet::writeRep(demoReplies(), staging.prefix());
      packet::zipDirectory(staging.prefix(), out + "DEMO.REP");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_packets: %s\n", e.what());
    return 1;
  }
  return 0;
}
