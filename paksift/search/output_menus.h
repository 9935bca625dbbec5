// The "Output Method" pull-down and the entries of the ASCII outputs' file and directory.
#pragma once

namespace paksift::search {

// The select function of the bar's "Output Method" item.
void outputMethodMenu();
// "ASCII (New)": a file that does not exist yet and can be created.
void enterNewOutputFile();
// "ASCII (Append)": an existing file, or a directory to pick one from.
void enterAppendTarget();
// The file picker on outputDirectory; a chosen file becomes the append target.
void pickAppendFile();

}  // namespace paksift::search
