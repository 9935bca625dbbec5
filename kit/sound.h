// The PC speaker, ticks and the system beep.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// What was sent to the speaker, for tests: "tone D T" (divisor, ticks), "freq F",
// "off", "bell".
enum class SpeakerBackend { Silent, Console, Recording };
void setSpeakerBackend(SpeakerBackend backend);
const std::vector<std::string>& speakerLog();
void clearSpeakerLog();

// Tone with a timer divisor (1193181 / divisor Hz) for a number of clock ticks.
void tone(int divisor, int ticks);
// One sweep step: the speaker on at a frequency (ignored below 19 Hz).
void speakerFrequency(int hz);
void speakerOff();
// The system beep: BEL through the terminal.
void bell();
// Wait a number of clock ticks (1/18.2 s).
void delayTicks(int ticks);

}  // namespace kit
