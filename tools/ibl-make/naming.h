// The names a set gets from its image's file name.
#pragma once

#include <string>

namespace ibl_make {

// "harbour_dusk.exr" gives "Harbour Dusk": underscores and dashes become
// spaces, runs of them one space, and each word starts with a capital. Bytes
// that are not ASCII are kept as they are, so a name that is not UTF-8 stays
// the file's own.
std::string SetNameFromFile(const std::string& path);

// The set file's name: the image's own name with ".ibl" for its suffix.
std::string SetFileNameFor(const std::string& path);

}  // namespace ibl_make
