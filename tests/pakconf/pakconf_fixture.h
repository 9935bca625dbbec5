// A scripted 80x25 screen for pakconf's screens, on the built-in settings, with the
// settings directory in a temporary folder and the speaker recording.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/popup.h"
#include "common/settings.h"
#include "common/strings.h"
#include "kit/keys.h"
#include "kit/menu.h"
#include "kit/sound.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"
#include "support/temp_dir.h"
#include "support/test_env.h"

class PakconfTest : public testing::Test {
 protected:
  kit::ScriptedTerminal terminal{25, true};  // mouse support stays off unless a test turns it on
  TempDir home;
  EnvGuard homeEnv{"PAKSIFT_HOME", home.path};

  void SetUp() override {
    kit::videoInit(terminal);
    kit::setSpeakerBackend(kit::SpeakerBackend::Recording);
    kit::clearSpeakerLog();
    common::batchMode = 0;
    common::setDefaultSettings();
  }
  void TearDown() override {
    kit::resetMenus();
    kit::videoShutdown();
  }

  // Queue F1 where a screen waits for a key: the action runs then (a hot key), and the
  // screen goes on waiting.
  void onF1(std::function<void()> action) { kit::setHotKey(kit::keys::F1, std::move(action)); }
  static kit::KeyCode key(char ch) { return kit::keyForChar(static_cast<std::uint8_t>(ch)); }
  void type(std::string_view text) { terminal.pushText(text); }

 public:
  // Screen text of a row from a column, without trailing blanks.
  static std::string textAt(int row, int col, int width = 80) {
    return std::string(common::trimRight(kit::rowText(row).substr(col, width)));
  }
  // The title of a message pop-up and its text, as the screen shows them while it waits.
  static std::string popupText() {
    return std::string(common::trim(kit::rowText(kit::windowTop() + 1).substr(kit::windowLeft() + 1,
                                                                      kit::windowRight() - kit::windowLeft() - 1)));
  }
};
