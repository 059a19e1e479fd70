// Linked into the programs of sanitizer builds only.
//
// OpenImageIO 2.4's PNG reader leaks a few bytes in its read callback when a
// PNG file ends right after its signature. The leak is the library's, made
// once per such file; without this line the leak checker makes c4dhost and
// ibl-inspect exit 1 on a truncated thumbnail that they report correctly.
// Only that one library frame is suppressed, so every leak of our own still
// fails the run.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:OpenImageIO_v*::PNGInput::PngReadCallback\n";
}
