// The speaker: the Linux console's tone ioctl, a silent backend, and a recording one
// for tests.
#include "kit/sound.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "kit/screen_internal.h"
#include "kit/video.h"

namespace kit {
namespace {

// Divisors are derived from this clock: 1000 Hz gives 1193181 / 1000 = 1193.
constexpr long timerClock = 1193181;

struct SoundState {
  SpeakerBackend backend = SpeakerBackend::Console;
  std::vector<std::string> log;
  int consoleFd = -2;  // -2: not looked for yet; -1: none
};

SoundState sound;

// A descriptor on a virtual console that takes KIOCSOUND, or -1.
int consoleDescriptor() {
  if (sound.consoleFd != -2) return sound.consoleFd;
  // Setting -1 first caches a failed search, so later calls do not probe again. The probe sends
  // KIOCSOUND 0, which also leaves the speaker off.
  sound.consoleFd = -1;
  for (int fd : {STDOUT_FILENO, STDIN_FILENO}) {
    if (isatty(fd) && ioctl(fd, KIOCSOUND, 0) == 0) {
      sound.consoleFd = fd;
      break;
    }
  }
  return sound.consoleFd;
}

void consoleSound(long divisor) {
  int fd = consoleDescriptor();
  if (fd >= 0) ioctl(fd, KIOCSOUND, divisor);
}

void sleepTicks(int ticks) {
  if (ticks <= 0) return;
  // A tick is 10/182 s (18.2 per second). For example, 18 ticks give 180000000 / 182 = 989010
  // microseconds.
  std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(ticks) * 1000000 * 10 / 182));
}

}  // namespace

namespace detail {
void resetSound() {
  // The speaker is silenced before the state, with its cached descriptor, goes back to defaults:
  // Console backend, empty log, descriptor not yet looked for.
  if (sound.backend == SpeakerBackend::Console) consoleSound(0);
  sound = SoundState{};
}
}  // namespace detail

void setSpeakerBackend(SpeakerBackend backend) { sound.backend = backend; }
const std::vector<std::string>& speakerLog() { return sound.log; }
void clearSpeakerLog() { sound.log.clear(); }

void tone(int divisor, int ticks) {
  switch (sound.backend) {
    case SpeakerBackend::Recording:
      sound.log.push_back("tone " + std::to_string(divisor) + " " + std::to_string(ticks));
      return;
    case SpeakerBackend::Console:
      // A divisor of zero or less plays no tone but still waits the ticks and turns the speaker
      // off.
      if (divisor > 0) consoleSound(divisor);
      sleepTicks(ticks);
      consoleSound(0);
      return;
    case SpeakerBackend::Silent:
      sleepTicks(ticks);
      return;
  }
}

void speakerFrequency(int hz) {
  // At 19 Hz the divisor is 1193181 / 19 = 62799.
  if (hz < 19) return;
  switch (sound.backend) {
    case SpeakerBackend::Recording:
      sound.log.push_back("freq " + std::to_string(hz));
      return;
    case SpeakerBackend::Console:
      consoleSound(timerClock / hz);
      return;
    case SpeakerBackend::Silent:
      return;
  }
}

void speakerOff() {
  switch (sound.backend) {
    case SpeakerBackend::Recording:
      sound.log.push_back("off");
      return;
    case SpeakerBackend::Console:
      consoleSound(0);
      return;
    case SpeakerBackend::Silent:
      return;
  }
}

void bell() {
  if (sound.backend == SpeakerBackend::Recording) sound.log.push_back("bell");
  // In Recording mode the bell is logged and still sent to the terminal.
  terminalBell();
}

void delayTicks(int ticks) {
  // Recording logs the delay and returns at once, so tests do not wait.
  if (sound.backend == SpeakerBackend::Recording) {
    sound.log.push_back("delay " + std::to_string(ticks));
    return;
  }
  flush();  // what was drawn shows during the wait
  sleepTicks(ticks);
}

}  // namespace kit
