// The unattended run meets what careless or unlucky users do: closed or broken standard
// streams, a second run, packets that are not packets or lie in the work directory, a
// packet replaced while unpacked, signals and kills.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "batch_sandbox.h"
#include "platform/file_lock.h"

using namespace batch_sandbox;

namespace {

// A shell script standing in for one of the archivers in bin/; the real one stays
// there as NAME-real.
void wrapArchiver(Sandbox& box, const std::string& name, const std::string& script) {
  fs::rename(box.bin + name, box.bin + name + "-real");
  packet::writeFile(box.bin + name, "#!/bin/sh\n" + script + "\n");
  fs::permissions(box.bin + name, fs::perms(0755));
}

void unwrapArchiver(Sandbox& box, const std::string& name) {
  fs::remove(box.bin + name);
  fs::rename(box.bin + name + "-real", box.bin + name);
}

// The packet's MESSAGES.DAT after a run.
std::string messagesOf(Sandbox& box, const std::string& packetName) {
  TempDir into;
  return packet::readFile(box.unpacked(packetName, into) + "MESSAGES.DAT");
}

// Runs a command line through /bin/sh in work/ ("$0" is paksift), for redirections.
ProgramRun runShell(Sandbox& box, const std::string& command) {
  return runProgram("/bin/sh", {"-c", command, box.bin + "paksift"}, box.work);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Closed standard descriptors are not handed to the packet's files: the transcript
// never lands in MESSAGES.DAT.
TEST(BatchSafety, ClosedStandardStreamsLeaveThePacketAsAnOpenOneWould) {
  Sandbox reference;
  reference.writeZippedQwk(samplePacket(), "X.QWK");
  reference.writeSets({filterMary});
  ASSERT_EQ(reference.run({"/q=X.QWK"}).exitStatus, 0);
  const std::string expected = messagesOf(reference, "X.QWK");
  for (const char* closing : {">&-", "<&- >&- 2>&-", "2>&-"}) {
    Sandbox box;
    box.writeZippedQwk(samplePacket(), "X.QWK");
    box.writeSets({filterMary});
    auto run = runShell(box, std::string("exec \"$0\" /q=X.QWK ") + closing);
    EXPECT_EQ(run.exitStatus, 0) << closing;
    EXPECT_EQ(messagesOf(box, "X.QWK"), expected) << closing;
  }
}

// A reader that went away (paksift /q=X | head -3): the transcript stops, the run
// finishes and packs the packet back.
TEST(BatchSafety, ABrokenPipeDoesNotStopTheRun) {
  Sandbox box;
  box.writeZippedQwk(samplePacket(), "X.QWK");
  box.writeSets({filterMary});
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);  // every write to the pipe fails
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(fds[1], 1);
    if (::chdir(box.work.c_str()) != 0) ::_exit(126);
    const std::string program = box.bin + "paksift";
    ::execl(program.c_str(), program.c_str(), "/q=X.QWK", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  TempDir into;
  EXPECT_TRUE(maryFiltered(box.unpacked("X.QWK", into)));
  EXPECT_FALSE(fs::exists(box.work + "scanwork"));
}

// Another run owns the folder: this one stops with a message and touches nothing.
TEST(BatchSafety, ASecondRunInTheSameFolderTouchesNothing) {
  Sandbox box;
  box.writeZippedQwk(samplePacket(), "X.QWK");
  box.writeSets({filterMary});
  fs::create_directory(box.work + "scanwork");
  packet::writeFile(box.work + "scanwork/MESSAGES.DAT", "the first run's files");
  const std::string before = packet::readFile(box.work + "X.QWK");
  platform::FileLock firstRun;
  ASSERT_EQ(firstRun.lock(box.work, false), platform::FileLock::Result::Held);
  auto run = box.run({"/q=X.QWK"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_TRUE(contains(run.output, "Nastygram: ./scanwork is in use by another PAKSIFT run\n")) << run.output;
  EXPECT_EQ(packet::readFile(box.work + "scanwork/MESSAGES.DAT"), "the first run's files");
  EXPECT_EQ(packet::readFile(box.work + "X.QWK"), before);

  firstRun.release();
  EXPECT_EQ(box.run({"/q=X.QWK"}).exitStatus, 0);
}

// What is not a packet file, or lies where the unpack would empty it, is refused before
// anything is deleted (a FIFO would block the unarchiver for ever).
TEST(BatchSafety, PacketsThatCannotBeUnpackedSafelyAreRefusedAtOnce) {
  struct Case {
    const char* what;
    const char* packet;
    void (*plant)(Sandbox&);
    const char* message;
    bool inside = false;
  };
  const Case cases[] = {
      {"a FIFO", "X.QWK", [](Sandbox& box) { ASSERT_EQ(::mkfifo((box.work + "X.QWK").c_str(), 0644), 0); },
       "X.QWK is not a packet file"},
      {"a directory", "X.QWK", [](Sandbox& box) { fs::create_directory(box.work + "X.QWK"); },
       "X.QWK is not a packet file"},
      {"a device", "NULL.QWK", [](Sandbox& box) { fs::create_symlink("/dev/null", box.work + "NULL.QWK"); },
       "NULL.QWK is not a packet file"},
      {"inside ./scanwork", "scanwork/X.QWK",
       [](Sandbox& box) {
         fs::create_directory(box.work + "scanwork");
         box.writeZippedQwk(samplePacket(), "scanwork/X.QWK");
       },
       "scanwork/X.QWK is inside ./scanwork; nothing was deleted", true},
      {"a link into ./scanwork", "LINK.QWK",
       [](Sandbox& box) {
         fs::create_directory(box.work + "scanwork");
         box.writeZippedQwk(samplePacket(), "scanwork/X.QWK");
         fs::create_symlink("scanwork/X.QWK", box.work + "LINK.QWK");
       },
       "LINK.QWK is inside ./scanwork; nothing was deleted", true},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.writeSets({filterMary});
    c.plant(box);
    if (c.inside) packet::writeFile(box.work + "scanwork/MINE.TXT", "the user's own file");
    auto run = runShell(box, std::string("exec timeout 20 \"$0\" /q=") + c.packet);
    EXPECT_EQ(run.exitStatus, 2) << c.what << run.output;
    EXPECT_TRUE(contains(run.output, std::string("Nastygram: ") + c.message + "\n")) << c.what << run.output;
    if (c.inside) {
      EXPECT_EQ(packet::readFile(box.work + "scanwork/MINE.TXT"), "the user's own file") << c.what;
      EXPECT_TRUE(fs::exists(box.work + "scanwork/X.QWK"));
    }
  }
}

// The directory named with /b is the user's own, however it is spelled: the run leaves
// its changes there and never empties or removes it.
TEST(BatchSafety, ABypassDirectoryIsNeverEmptied) {
  Sandbox box;
  box.writeSets({filterMary});
  for (const std::string& spelling : {std::string("scanwork"), std::string("./scanwork/"), box.work + "scanwork"}) {
    fs::remove_all(box.work + "scanwork");
    fs::create_directory(box.work + "scanwork");
    packet::writeQwk(samplePacket(), box.work + "scanwork/");
    auto run = box.run({"/b=" + spelling, "/q"});
    EXPECT_EQ(run.exitStatus, 0) << spelling << run.output;
    EXPECT_TRUE(fs::exists(box.work + "scanwork/CONTROL.DAT")) << spelling;
    EXPECT_TRUE(maryFiltered(box.work + "scanwork/")) << spelling;
  }
}

// A packet replaced or rewritten while it was unpacked (a mail downloader fetched the
// next one) is never packed over: the changes are kept aside and the run says where.
TEST(BatchSafety, APacketChangedOnDiskIsNeverPackedOver) {
  struct Case {
    const char* what;
    const char* change;
  };
  const Case cases[] = {{"replaced by a new file", "mv NEXT.QWK X.QWK"},
                        {"rewritten in place", "cat NEXT.QWK > X.QWK"}};
  for (const Case& c : cases) {
    Sandbox box;
    box.writeZippedQwk(samplePacket(), "X.QWK");
    packet::Packet next = samplePacket();
    next.messages.push_back(msg(5, "MARY JONES", "The next packet", 1, {"New mail."}));
    box.writeZippedQwk(next, "NEXT.QWK");
    const std::string nextBytes = packet::readFile(box.work + "NEXT.QWK");
    box.writeSets({filterMary});
    wrapArchiver(box, "pkunzip", "\"$0-real\" \"$@\" || exit $?\n" + std::string(c.change));
    auto run = box.run({"/q=X.QWK"});
    EXPECT_EQ(run.exitStatus, 4) << c.what;
    EXPECT_TRUE(run.output.ends_with("\t\tNastygram: X.QWK has changed since it was unpacked!\n"
                                     "\t\tNastygram: Changes kept in ./scanwork-kept1\n"))
        << c.what << run.output;
    EXPECT_EQ(packet::readFile(box.work + "X.QWK"), nextBytes) << c.what;
    EXPECT_TRUE(maryFiltered(box.work + "scanwork-kept1/")) << c.what;
  }
}

// A packet on a read-only filesystem is reported by that cause; the changes are kept.
TEST(BatchSafety, APacketOnAReadOnlyFilesystemIsReportedSo) {
  if (runProgram("/usr/bin/unshare", {"-rm", "true"}, "/").exitStatus != 0)
    GTEST_SKIP() << "no user namespaces here to mount a read-only directory";
  Sandbox box;
  fs::create_directory(box.work + "store");
  box.writeZippedQwk(samplePacket(), "store/X.QWK");
  box.writeSets({filterMary});
  auto run = runProgram("/usr/bin/unshare",
                        {"-rm", "sh", "-c",
                         "mount --bind store store && mount -o remount,bind,ro store && exec \"$0\" /q=store/X.QWK",
                         box.bin + "paksift"},
                        box.work);
  EXPECT_EQ(run.exitStatus, 4) << run.output;
  EXPECT_TRUE(run.output.ends_with("\t\tNastygram: store/X.QWK: Read-only file system\n"
                                   "\t\tNastygram: Changes kept in ./scanwork-kept1\n"))
      << run.output;
  EXPECT_TRUE(maryFiltered(box.work + "scanwork-kept1/"));
}

// A hang-up, kill or Ctrl-C ends the run through the shutdown: the work directory is
// cleaned up and the exit status tells the signal.
TEST(BatchSafety, ShutdownSignalsEndTheRunThroughTheShutdown) {
  // (SIGINT is ignored while a child program runs, as system(3) does: Ctrl-C in the
  // terminal goes to the child.)
  for (int sig : {SIGHUP, SIGTERM}) {
    Sandbox box;
    box.writeZippedQwk(samplePacket(), "X.QWK");
    box.writeSets({filterMary});
    const std::string before = packet::readFile(box.work + "X.QWK");
    // The unarchiver signals the run that started it, then unpacks.
    wrapArchiver(box, "pkunzip", "kill -" + std::to_string(sig) + " $PPID\nexec \"$0-real\" \"$@\"");
    auto run = box.run({"/q=X.QWK"});
    EXPECT_EQ(run.exitStatus, 128 + sig) << sig << run.output;
    EXPECT_FALSE(contains(run.output, "Qwkset Description")) << sig << run.output;
    EXPECT_TRUE(run.output.ends_with("\t\tCleaning Work DIR...\n")) << sig << run.output;
    EXPECT_EQ(packet::readFile(box.work + "X.QWK"), before) << sig;
    EXPECT_FALSE(fs::exists(box.work + "scanwork")) << sig;
  }
}

// Killed once a change was confirmed (here during the re-pack): the note written before
// the change keeps the next run from emptying the changed files; it moves them aside.
TEST(BatchSafety, ChangesOfAKilledRunAreMovedAsideByTheNextRun) {
  Sandbox box;
  box.writeZippedQwk(samplePacket(), "X.QWK");
  box.writeSets({filterMary});
  wrapArchiver(box, "pkzip", "kill -KILL $PPID");
  auto killed = box.run({"/q=X.QWK"});
  EXPECT_EQ(killed.exitStatus, -1);
  EXPECT_TRUE(maryFiltered(box.work + "scanwork/"));
  unwrapArchiver(box, "pkzip");

  auto next = box.run({"/q=X.QWK"});
  EXPECT_EQ(next.exitStatus, 0) << next.output;
  EXPECT_TRUE(contains(next.output, "\t\tNastygram: Changes kept in ./scanwork-kept1\n")) << next.output;
  EXPECT_TRUE(maryFiltered(box.work + "scanwork-kept1/"));
  EXPECT_TRUE(contains(packet::readFile(box.work + "scanwork-kept1/PAKSIFT.KPT/PACKET"), "X.QWK"));
  EXPECT_FALSE(fs::exists(box.work + "scanwork"));
}

// A packet entry named like the note is a packet file, not a note: the run cleans up
// as usual and later runs find nothing kept.
TEST(BatchSafety, APacketEntryNamedLikeTheNoteIsNoNote) {
  Sandbox box;
  {
    TempDir staging;
    packet::writeQwk(samplePacket(), staging.prefix());
    packet::writeFile(staging.file("PAKSIFT.KPT"), "an entry of the packet");
    packet::zipDirectory(staging.prefix(), box.work + "X.QWK");
  }
  box.writeSets({filterMary});
  for (int run = 0; run < 2; ++run) {
    auto result = box.run({"/q=X.QWK"});
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_FALSE(contains(result.output, "Changes kept")) << result.output;
    EXPECT_FALSE(fs::exists(box.work + "scanwork")) << run;
    EXPECT_FALSE(fs::exists(box.work + "scanwork-kept1")) << run;
  }
}
