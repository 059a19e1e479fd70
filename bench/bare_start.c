/* A process that starts and ends: the baseline of a program's own start. */
int main(void) {
  return 0;
}
