// The options menu on a scripted screen, with PAKSIFT.CFG in the test's own folder.
#pragma once
#include "pakconf_fixture.h"

class OptionsMenuTest : public PakconfTest {
 protected:
  std::string cfg() const { return home.file("PAKSIFT.CFG"); }
  bool cfgExists() const { return std::filesystem::exists(cfg()); }
};
