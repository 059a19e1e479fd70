// The PNG library prints its errors and warnings on standard error itself
// ("libpng error: ..."), as the image library reads PNG files without a
// handler of its own; the same error already stands in the tool's one line
// for that image.
#pragma once

namespace ibl_make {

// From here on standard error passes through a small child process that
// drops those lines and forwards every other one as it comes. The child
// outlives a crash of this process, so nothing it wrote is lost; it ends
// when the last writer closes standard error.
void DropLibraryLines();

// Gives standard error back its own place and waits until the child has
// forwarded all that came before, so a shell's prompt comes after the run's
// last line. Any thread may call it, more than once.
void FinishLibraryLines();

}  // namespace ibl_make
