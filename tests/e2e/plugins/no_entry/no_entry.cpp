// A library without the host's entry point.
extern "C" int not_the_entry() {
  return 0;
}
