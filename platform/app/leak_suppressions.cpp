// Linked into the programs of sanitizer builds only.
//
// OpenImageIO 2.4's PNG reader leaks its error text when a PNG file ends
// right after its signature: its read callback takes the text from
// ImageInput::geterror and hands it to libpng, whose error jumps out past
// the string's destructor. The leak is the library's, a few bytes per such
// file; without this line the leak checker makes c4dhost and ibl-inspect
// exit 1 on a truncated image they report correctly. The checker's fast
// unwinder stops inside the library, so the deepest frame it sees, and the
// one suppressed, is geterror itself: every leak of our own still fails.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:OpenImageIO_v*::ImageInput::geterror\n";
}
