/*
 * Checks what the speaker calls reach in each backend: the recording backend turns every accepted
 * call into one text line in a log, the silent backend logs nothing, and videoShutdown puts the
 * backend back so later calls go unrecorded. The fixture calls videoInit first, because shutdown
 * resets the backend, and only then selects recording and empties the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/sound.h"
#include "kit/terminal.h"
#include "kit/video.h"

namespace {

using namespace kit;

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    videoInit(terminal);
    setSpeakerBackend(SpeakerBackend::Recording);
    clearSpeakerLog();
  }
  void TearDown() override { videoShutdown(); }
  ScriptedTerminal terminal;
};

TEST_F(SoundTest, RecordingBackendLogsWhatTheSpeakerIsTold) {
  // Each log entry is the call name followed by its arguments in order, so tone(20000, 8) reads
  // "tone 20000 8".
  tone(20000, 8);
  speakerFrequency(500);
  speakerFrequency(18);  // below 19 Hz: ignored
  // 19 Hz is the lowest frequency logged; 18 is dropped and leaves no entry.
  speakerFrequency(19);
  speakerOff();
  delayTicks(3);
  // bell is both logged and passed to the terminal, which counts one bell.
  bell();
  const std::vector<std::string> expected{"tone 20000 8", "freq 500", "freq 19", "off", "delay 3",
                                          "bell"};
  EXPECT_EQ(speakerLog(), expected);
  EXPECT_EQ(terminal.bells(), 1);  // the beep goes through the terminal
  clearSpeakerLog();
  EXPECT_TRUE(speakerLog().empty());
}

TEST_F(SoundTest, SilentBackendLogsNothingButStillRingsTheBell) {
  setSpeakerBackend(SpeakerBackend::Silent);
  tone(500, 0);
  speakerFrequency(1000);
  speakerOff();
  bell();
  EXPECT_TRUE(speakerLog().empty());
  EXPECT_EQ(terminal.bells(), 1);
}

TEST_F(SoundTest, ShutdownPutsTheSpeakerBackToItsStartValues) {
  tone(1000, 1);
  videoShutdown();
  EXPECT_TRUE(speakerLog().empty());
  // Even with a zero duration this would have been logged as "tone 1000 0" under recording.
  tone(1000, 0);  // no longer recording
  EXPECT_TRUE(speakerLog().empty());
  // Opened again so the fixture's TearDown shuts down an initialised screen, as in the other
  // tests.
  videoInit(terminal);
}

}  // namespace
