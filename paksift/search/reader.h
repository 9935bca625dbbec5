// The message reader: the lines of one message in a boxed window, paged and scrolled
// from the keyboard, with a help window and Kill Reply for replies.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace paksift::search {

// What the reader asks of the browse loop when it closes.
enum class ReaderExit { BackToList, NextMarked, PrevMarked };

// How the user left the reader, and whether the reply shown is live after Kill Reply.
struct ReaderOutcome {
  ReaderExit exit = ReaderExit::BackToList;
  bool replyAlive = false;
};

struct ReaderWindow {
  int top = 0, left = 0, bottom = 0, right = 0;
  int borderStyle = 0;
  std::uint8_t borderAttr = 0x07, textAttr = 0x07;
};

// Show the lines until a key leaves the reader; the windows are closed on return.
// `replyAlive`: the message shown is a live reply (active flag 0xE1), which Kill Reply
// toggles. Nothing when a window cannot be opened.
std::optional<ReaderOutcome> runReader(const ReaderWindow& window, std::span<const std::string_view> lines,
                                       bool replyAlive);

// The reader's help window; waits for one key or button and closes.
void readerHelp(int borderStyle);

}  // namespace paksift::search
