// Code outside the host's runtime that reaches for one of its private rooms.
// It must not compile: the test that builds it passes only when the header
// cannot be found.
#include "dialogs/dialog_model.h"

int main() {
  return 0;
}
