/*
 * Writes marked matches as CR LF text to a file or to the printer. writeMessage reads one message
 * by its header block index and formats the heading and body. writeMarked runs it over every
 * marked match. saveMarkedMessages asks the user, then either replaces the file atomically (New)
 * or appends and trims back on failure (Append), and maps the result to a popup and an
 * OutputOutcome. printMarkedMessages follows the same shape for the printer.
 */
#include "paksift/search/text_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <string_view>

#include "common/popup.h"
#include "common/popups.h"
#include "paksift/packets/conference_table.h"
#include "common/confirm.h"
#include "paksift/state/search_settings.h"
#include "platform/atomic_file.h"
#include "platform/printer.h"

namespace paksift::search {

namespace {

// An empty piece succeeds without calling fwrite.
bool put(std::FILE* out, std::string_view bytes) {
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

// snprintf returns the length it wanted, so a 300-byte result keeps 255 bytes, and an error gives
// an empty string.
std::string formatLine(const char* format, auto... values) {
  char buffer[256];
  int n = std::snprintf(buffer, sizeof buffer, format, values...);
  return std::string(buffer, static_cast<std::size_t>(n < 0 ? 0 : std::min<int>(n, sizeof buffer - 1)));
}

// Write every marked match; false when any message failed.
bool writeMarked(const state::MatchList& matches, qwk::PacketStream& packetStream, std::FILE* out) {
  bool ok = true;
  for (int i = 0; i < matches.count(); ++i)
    if (matches.marked(i)) ok = writeMessage(matches.blocks[static_cast<std::size_t>(i)], packetStream, out) && ok;
  return ok;
}

enum class SaveResult { Saved, NotOpened, WriteFailed };
using WriteTo = std::function<bool(std::FILE*)>;

// ASCII (New) replaces its file as a whole: the old one stays until the new one is
// complete, so a failure (a full disk) leaves no part of a file. Anything but a plain
// file (a link, a device, a FIFO) is written into directly.
SaveResult saveAsNewFile(const std::string& path, const WriteTo& write) {
  struct stat st {};
  // lstat does not follow links. A missing file counts as plain, while any other lstat error sends
  // the save down the direct-write path.
  const bool plainOrNone = ::lstat(path.c_str(), &st) == 0 ? S_ISREG(st.st_mode) : errno == ENOENT;
  if (!plainOrNone) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return SaveResult::NotOpened;
    const bool ok = write(out);
    return std::fclose(out) == 0 && ok ? SaveResult::Saved : SaveResult::WriteFailed;
  }
  platform::AtomicFile file(path);
  // The FILE gets its own duplicate descriptor, so fclose closes only the copy and file.fd() stays
  // open for commit.
  const int fd = file.fd() < 0 ? -1 : ::dup(file.fd());
  std::FILE* out = fd < 0 ? nullptr : ::fdopen(fd, "wb");
  if (!out) {
    // fdopen failed, so the duplicate is closed here.
    if (fd >= 0) ::close(fd);
    return SaveResult::NotOpened;
  }
  bool ok = write(out);
  // fclose flushes the buffer, so its failure means data was lost.
  ok = std::fclose(out) == 0 && ok;
  return ok && file.commit().empty() ? SaveResult::Saved : SaveResult::WriteFailed;
}

// ASCII (Append) adds to its file; a save that fails takes back what it added, so no
// half message is left at the end of the user's file.
SaveResult saveAppended(const std::string& path, const WriteTo& write) {
  std::FILE* out = std::fopen(path.c_str(), "ab");
  if (!out) return SaveResult::NotOpened;
  struct stat before {};
  // The size before writing is only recorded for a regular file, since only such a file can be
  // trimmed.
  const bool plain = ::fstat(::fileno(out), &before) == 0 && S_ISREG(before.st_mode);
  bool ok = write(out);
  // The buffer must be flushed before the truncate, or fclose would write the buffered bytes back
  // after it.
  ok = std::fflush(out) == 0 && ok;
  if (!ok && plain) static_cast<void>(::ftruncate(::fileno(out), before.st_size));
  ok = std::fclose(out) == 0 && ok;
  return ok ? SaveResult::Saved : SaveResult::WriteFailed;
}

}  // namespace

bool writeMessage(std::uint32_t headerIndex, qwk::PacketStream& packetStream, std::FILE* outStream) {
  qwk::MessageHeader header{};
  std::string text;
  // A message that cannot be read fails before any of its output is written.
  if (!qwk::readMessageAt(packetStream, headerIndex, header, text)) return false;
  qwk::applyConferenceRule(header);
  const int conference = qwk::conferenceNumber(header);
  const std::string name(packets::conferenceName(conference));

  // Each rule line is built once and is 79 characters plus CR LF.
  static const std::string separator = "<" + std::string(77, '=') + ">\r\n";
  static const std::string rule = std::string(79, '-') + "\r\n";
  const qwk::ShownFields shown = qwk::shownFields(header);
  bool ok = put(outStream, separator);
  ok = put(outStream, formatLine("    To: %25s Date: %8s (%5s)\r\n", shown.to.c_str(),
                                 shown.date.c_str(), shown.time.c_str())) && ok;
  ok = put(outStream, formatLine("  From: %25s Message: %7s     Refer: %8s\r\n", shown.from.c_str(),
                                 shown.number.c_str(), shown.reference.c_str())) && ok;
  // The name may be longer than a line buffer would hold; it is written whole.
  ok = put(outStream, formatLine("  Subj: %25s Conf: %u (", shown.subject.c_str(),
                                 static_cast<unsigned>(conference))) && ok;
  // Built from c_str(), the view stops at the first NUL in the name.
  ok = put(outStream, std::string_view(name.c_str())) && put(outStream, ")\r\n") && ok;
  ok = put(outStream, rule) && ok;
  // Every text line gets a CR LF, whatever its own ending was.
  for (std::string_view line : qwk::shownLines(text))
    ok = put(outStream, line) && put(outStream, "\r\n") && ok;
  return ok;
}

state::OutputOutcome saveMarkedMessages(const state::MatchList& matches, qwk::PacketStream& packetStream,
                                        bool append) {
  common::ConfirmPrompt prompt(12, 10, 16, 50, "\n  Save Marked Messages to file? Y/N ");
  // A No answer writes nothing and reports no failure.
  if (!prompt) return state::OutputOutcome::Declined;
  common::StatusWindow saving(16, 40, "Saving");
  const WriteTo write = [&](std::FILE* out) { return writeMarked(matches, packetStream, out); };
  const std::string& path = state::searchSettings.outputFile;
  const SaveResult result = append ? saveAppended(path, write) : saveAsNewFile(path, write);
  // Both windows are closed before any result popup is shown.
  saving.close();
  prompt.close();
  if (result == SaveResult::NotOpened) {
    common::nastyGram("Unable to open that file!");
    return state::OutputOutcome::Failed;
  }
  if (result == SaveResult::WriteFailed) {
    common::nastyGram("Error writing output file!");
    return state::OutputOutcome::Failed;
  }
  common::messagePopup("Marked messages saved.");
  return state::OutputOutcome::Done;
}

state::OutputOutcome printMarkedMessages(const state::MatchList& matches,
                                         qwk::PacketStream& packetStream) {
  common::ConfirmPrompt prompt(12, 10, 16, 55, "\n   Send Marked Messages to printer? Y/N ");
  if (!prompt) return state::OutputOutcome::Declined;
  // openPrinter is only tried after printerReady succeeds; either failure gets the same message.
  std::FILE* printer = platform::printerReady() ? platform::openPrinter() : nullptr;
  if (!printer) {
    common::nastyGram("The printer is not responding!");
    return state::OutputOutcome::Failed;
  }
  common::StatusWindow printing(16, 40, "Printing");
  bool ok = writeMarked(matches, packetStream, printer);
  // A failed close counts as a print failure.
  ok = platform::closePrinter(printer) && ok;
  printing.close();
  prompt.close();
  if (!ok) {
    common::nastyGram("The printer is not responding!");
    return state::OutputOutcome::Failed;
  }
  common::messagePopup("Marked messages printed.");
  return state::OutputOutcome::Done;
}

}  // namespace paksift::search
