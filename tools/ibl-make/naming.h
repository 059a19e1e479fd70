// The names a set gets from its image's file name.
#pragma once

#include <string>

namespace ibl_make {

// "harbour_dusk.exr" gives "Harbour Dusk": underscores and dashes become
// spaces, runs of them one space, and each word starts with a capital. Bytes
// that are not ASCII are kept as they are, so a name that is not UTF-8 stays
// the file's own.
std::string SetNameFromFile(const std::string& path);

// `name` made safe to write in a set file: with "[Light" in it the loader
// would read its line as a light section, so its brackets become
// parentheses; a double quote at its start or end would be lost, so it
// becomes a single one.
std::string SafeSetName(const std::string& name);

// The set file's name: the image's own name with ".ibl" for its suffix.
std::string SetFileNameFor(const std::string& path);

}  // namespace ibl_make
