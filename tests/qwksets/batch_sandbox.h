// The unattended run as a user starts it: a sandbox with the programs and PAKSIFT.SET
// in bin/, the packet in work/, and the sets and packet the tests run.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "common/settings.h"
#include "paksift/qwk/packet_files.h"
#include "paksift/qwksets/qwkset_file.h"
#include "paksift/state/banner.h"
#include "paksift/state/search_settings.h"
#include "support/packet_builder.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace batch_sandbox {

namespace fs = std::filesystem;

// One set in plain form for writeSets. The defaults search the entire message, send output to the
// screen, treat the packet as QWK, leave filtering off and name the new conference "Paksift1".
// Designated initializers, as in filterMary, change only the fields they name.
struct SetDefinition {
  std::string description{};
  std::string string1{}, string2{};
  std::int16_t field1 = paksift::state::FieldEntireMessage, field2 = paksift::state::FieldEntireMessage;
  std::int16_t negation = 0, logic = 0;
  std::int16_t output = paksift::state::OutputScreen;
  std::int16_t kind = paksift::state::PacketQwk;
  std::int16_t filter = 0;
  std::string outputFile{};
  std::string conferenceName = "Paksift1";
};

// makeQwkSetRecord builds the record from the shared searchSettings and programSettings, so each
// field is first copied into those globals. They are reset first so that nothing from an earlier
// definition leaks in. The globals keep these values after the call returns.
inline paksift::qwksets::QwkSetRecord recordOf(const SetDefinition& definition) {
  paksift::state::resetSearchSettings();
  auto& s = paksift::state::searchSettings;
  s.searchString1 = definition.string1;
  s.searchString2 = definition.string2;
  s.searchField1 = definition.field1;
  s.searchField2 = definition.field2;
  s.negationMode = definition.negation;
  s.logic = definition.logic;
  s.outputMethod = definition.output;
  s.packetKind = definition.kind;
  s.filterMode = definition.filter;
  s.outputFile = definition.outputFile;
  s.newConferenceName = definition.conferenceName;
  // The output directory lives in programSettings, which resetSearchSettings does not touch.
  // Fixing it here gives every record the same directory.
  common::programSettings.outputDirectory = "/tmp";
  return paksift::qwksets::makeQwkSetRecord(paksift::qwksets::padDescription(definition.description));
}

inline packet::Message msg(int number, std::string from, std::string subject, int conference,
                    std::vector<std::string> lines) {
  packet::Message m;
  m.number = number;
  m.from = std::move(from);
  m.subject = std::move(subject);
  m.conference = conference;
  m.lines = std::move(lines);
  return m;
}

// filterMary matches message 2, from "MARY JONES" in conference 1. maryFiltered reads that
// message's header through blocks[1], so it depends on Mary staying second in this list.
inline packet::Packet samplePacket() {
  packet::Packet p;
  p.boardName = "Demo BBS";
  p.packetId = "DEMO";
  p.conferences = {{0, "Main Board"}, {1, "Chat"}, {2, "Trading Post"}};
  p.messages = {
      msg(1, "JOHN SMITH", "Car for sale", 2, {"Blue car, low miles.", "Call me."}),
      msg(2, "MARY JONES", "Hello all", 1, {"Just saying hello."}),
      msg(3, "Ann Smithers", "Re: Car for sale", 2, {"How much?"}),
      msg(4, "BOB", "Modems", 0, {"New modem prices are in."}),
  };
  return p;
}

// A sandbox: bin/ holds the programs and PAKSIFT.SET, work/ the packet.
struct Sandbox {
  // bin and work are initialized from root, so root must stay declared first: members are
  // initialized in declaration order.
  TempDir root;
  std::string bin = root.subdir("bin");
  std::string work = root.subdir("work");

  // Each sandbox gets its own copies of the three programs. A test can therefore swap pkunzip or
  // pkzip for a wrapper script without affecting any other sandbox.
  Sandbox() {
    for (auto name : {"paksift", "pkunzip", "pkzip"})
      fs::copy_file(builtProgram(name), bin + name);
  }
  // Records are written back to back with no header. The raw tail follows the last record, so a
  // test can add bytes that do not form a whole record.
  void writeSets(const std::vector<SetDefinition>& definitions, std::string tail = "") {
    std::string bytes;
    for (const auto& definition : definitions) {
      auto r = recordOf(definition);
      bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
    }
    packet::writeFile(bin + "PAKSIFT.SET", bytes + tail);
  }
  void writeZippedQwk(const packet::Packet& p, const std::string& name) {
    TempDir staging;
    packet::writeQwk(p, staging.prefix());
    packet::zipDirectory(staging.prefix(), work + name);
  }
  // paksift runs from bin with work as its current directory, so packet names given on the command
  // line resolve inside work.
  ProgramRun run(std::vector<std::string> args) { return runProgram(bin + "paksift", args, work); }
  // The files of a packet in work/, unpacked into a fresh directory.
  std::string unpacked(const std::string& name, TempDir& into) {
    // The returned path lies inside into and stays valid only as long as into does.
    packet::unzipTo(work + name, into.prefix());
    return into.prefix();
  }
};

// The lines the transcript opens with: a blank line, the usage banner, another blank line, then
// "Processing Qwksets on file: NAME".
inline std::string transcriptHead(const std::string& packetName) {
  return "\n" + paksift::state::usageBannerLine() + "\n\nProcessing Qwksets on file: " + packetName + "\n";
}

inline std::string descriptionLine(const std::string& description) {
  return "\tQwkset Description: " + paksift::qwksets::padDescription(description) + "\n";
}

// Takes the text from at up to the next CRLF, without the CRLF. If no CRLF follows, find returns
// npos, the subtraction gives a huge count, and substr takes the rest of the text.
inline std::string headerOfOutput(const std::string& text, std::size_t at) {
  return text.substr(at, text.find("\r\n", at) - at);
}


// With filter set to 1, this set matches "mary" in the From field.
inline const SetDefinition filterMary{.description = "Filter Mary", .string1 = "mary", .field1 = paksift::state::FieldFrom, .filter = 1};

// Whether the MESSAGES.DAT in a directory holds Mary's message filtered.
inline bool maryFiltered(const std::string& dir) {
  // If the file is shorter than the offset computed below, substr throws std::out_of_range rather
  // than returning false.
  const std::string messages = packet::readFile(dir + "MESSAGES.DAT");
  const auto blocks = packet::headerBlocks(samplePacket());
  // Eleven bytes are read at the From field of the header at blocks[1]. The offset is that block
  // index times blockSize plus hdr::from, and "<A Nitwit!>" is exactly 11 characters long.
  return messages.substr(std::size_t(blocks[1]) * paksift::qwk::blockSize + paksift::qwk::hdr::from, 11) == "<A Nitwit!>";
}


}  // namespace batch_sandbox
