// How the host's file names, which are bytes, become Windows names, which are
// UTF-16, and back. Portable, so it is built and tested on every system; the
// Windows implementation of os.h calls it for every name it passes on.
#pragma once

#include <string>

namespace host::os {

// Host name bytes as a Windows name; every byte string maps, and maps back
// exactly. Well-formed UTF-8 becomes the characters it spells; each byte that
// is not part of a well-formed sequence becomes the lone low surrogate
// U+DC00 + byte, so a name in another encoding still opens its own file.
std::u16string WideName(const std::string& bytes);

// A Windows name as the host's bytes: characters as UTF-8, U+DC80..U+DCFF as
// the byte they stand for. Any other lone surrogate, which some Windows
// programs put in names, becomes its three-byte generalized UTF-8 form, so the
// name can be shown and compared; those bytes map back to escapes, though, so
// such a name does not lead to its file again.
std::string NameBytes(const std::u16string& wide);

}  // namespace host::os
