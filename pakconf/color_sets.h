// The colour-set menu of "Colors": the three built-in sets and the group editor.
#pragma once

namespace pakconf {

void colorSetMenu();
// The Standard set with every slot passed through the monochrome rule.
void setMonochromeColors();
void setClatterMonksColors();

}  // namespace pakconf
