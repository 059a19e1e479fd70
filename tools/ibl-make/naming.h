// The names a set gets from its image's file name.
#pragma once

#include <string>

namespace ibl_make {

// "harbour_dusk.exr" gives "Harbour Dusk": underscores and dashes become
// spaces, runs of them one space, and each word starts with a capital. Bytes
// that are not ASCII are kept as they are, so a name that is not UTF-8 stays
// the file's own. Dots at its start are left out (".sky.exr" gives "Sky"),
// and a name with no letter left is "Set". `group` is the folder the image
// was found in below a folder given ("outdoor", "shoots/2024"), empty for
// one given or directly in a folder given: its folders' names come first,
// each made as a file's name is, with " - " after each ("Outdoor - City").
std::string SetNameFromFile(const std::string& path, const std::string& group = "");

// `name` made safe to write in a set file and to show: a control character
// (a line break would start a line of its own, read as a key) and the
// spaces around it become one space; with "[Light" in it the loader would
// read its line as a light section, so its brackets become parentheses; a
// double quote at its start or end would be lost, so it becomes a single
// one. `why`, when given, says what was changed, or stays empty.
std::string SafeSetName(const std::string& name, std::string* why = nullptr);

// The set file's name: the image's own name with ".ibl" for its suffix, its
// control characters made "_"; "set.ibl" for a name that would be hidden.
std::string SetFileNameFor(const std::string& path);

// Why `name` cannot be a set folder's name in a collection, or empty when it
// can: it must be a single name that is neither hidden nor "." or "..", so
// that nothing written for the set lands outside its own folder.
std::string FolderNameProblem(const std::string& name);

}  // namespace ibl_make
