// Writes the packet of the whole-road bench: MESSAGES.DAT of about MEGABYTES of mail
// made of random words (a vocabulary of made-up words drawn with Zipf's law, so it
// compresses about 3:1 as real mail does), "Kilroy" in about one message in a hundred
// but in no more than about 1500 (fewer than the 2000 matches a set may collect, so no
// scan stops early), and its CONTROL.DAT.
//   bench_road_packet DIR MEGABYTES
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/packet_builder.h"

namespace {

constexpr int conferences = 20;
constexpr std::size_t vocabularySize = 5000;

std::vector<std::string> makeVocabulary(std::mt19937& random) {
  // Letters roughly as often as in English text.
  const std::string letters = "eeeeeeeeeeeeetttttttttaaaaaaaaooooooooiiiiiiinnnnnnnssssssrrrrrrhhhhhldddcccuuummfwgypbvk";
  std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
  std::uniform_int_distribution<int> length(2, 11);
  std::vector<std::string> words(vocabularySize);
  for (std::string& w : words) {
    const int n = length(random);
    for (int i = 0; i < n; ++i) w += letters[letter(random)];
  }
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_road_packet DIR MEGABYTES\n");
    return 1;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const auto target = static_cast<std::uint64_t>(std::atof(argv[2]) * 1e6);
  std::filesystem::create_directories(dir);
  std::mt19937 random(19);
  const std::vector<std::string> words = makeVocabulary(random);
  // Zipf's law: word k drawn with weight 1/(k+1).
  std::vector<double> weights(words.size());
  for (std::size_t k = 0; k < weights.size(); ++k) weights[k] = 1.0 / static_cast<double>(k + 1);
  std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
  std::uniform_int_distribution<int> lineCount(5, 40), conference(0, conferences - 1);
  constexpr double bytesPerMessage = 1650;  // the average of the messages written here
  std::bernoulli_distribution withKilroy(std::min(0.01, 1500 / (static_cast<double>(target) / bytesPerMessage)));

  packet::Packet p;
  p.boardName = "Road Bench BBS";
  p.packetId = "ROADS";
  p.conferences.clear();
  for (int c = 0; c < conferences; ++c) p.conferences.push_back({c, "Conference " + std::to_string(c)});
  packet::writeFile(dir + "CONTROL.DAT", packet::controlDat(p));

  std::ofstream out(dir + "MESSAGES.DAT", std::ios::binary);
  std::string block0 = "Produced by the PAKSIFT road bench";
  block0.resize(128, ' ');
  out << block0;
  std::uint64_t written = block0.size();
  int number = 0, withWord = 0;
  while (written < target) {
    packet::Message m;
    m.number = ++number;
    m.conference = conference(random);
    m.from = "USER " + std::to_string(number % 977);
    m.subject = words[pick(random)] + " " + words[pick(random)];
    const int lines = lineCount(random);
    const bool kilroy = withKilroy(random);
    withWord += kilroy ? 1 : 0;
    for (int l = 0; l < lines; ++l) {
      std::string line = kilroy && l == lines / 2 ? "Kilroy" : "";
      while (line.size() < 60) {
        if (!line.empty()) line += ' ';
        line += words[pick(random)];
      }
      m.lines.push_back(line);
    }
    const std::string bytes = packet::messageBytes(m);
    out << bytes;
    written += bytes.size();
  }
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %sMESSAGES.DAT\n", dir.c_str());
    return 1;
  }
  std::printf("%d messages, %llu bytes, %d with \"Kilroy\"\n", number, static_cast<unsigned long long>(written), withWord);
  return 0;
}
