// The message reader: the lines of one message in a boxed window, paged and scrolled
// from the keyboard, with a help window and Kill Reply for replies.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// What the reader asks of the browse loop when it closes.
enum ReaderResult : std::uint16_t { ReaderBackToList = 0, ReaderNextMarked = 1, ReaderPrevMarked = 2 };

// Set to ReaderBackToList before each message; the reader sets it when it leaves.
extern std::uint16_t readerResult;
// 1 while the message shown is a live reply (active flag 0xE1); Kill Reply toggles it.
extern std::uint16_t replyAlive;

struct ReaderWindow {
  int top = 0, left = 0, bottom = 0, right = 0;
  int borderStyle = 0;
  std::uint8_t borderAttr = 0x07, textAttr = 0x07;
};

// Show the lines until a key leaves the reader; the windows are closed on return.
// Result 1, or -1 when a window cannot be opened.
int runReader(const ReaderWindow& window, std::span<const std::string_view> lines);

// The reader's help window; waits for one key or button and closes.
void readerHelp(int borderStyle);

// Start values (tests).
void resetReader();
