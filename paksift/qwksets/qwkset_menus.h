// The "QwkSets" pull-down: save the current search definition as a QwkSet, recall one
// into it, or delete one from PAKSIFT.SET.
#pragma once

namespace paksift::qwksets {

void qwkSetsMenu();
void saveQwkSet();
void recallQwkSet();
void deleteQwkSet();

}  // namespace paksift::qwksets
