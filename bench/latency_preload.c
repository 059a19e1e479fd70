/* A stand-in for a network share: loaded with LD_PRELOAD, it makes every
 * opening of a file or folder and every look at a file's status wait
 * BENCH_LATENCY_US microseconds (none when unset) before the real call, as a
 * round trip to a file server would. Reads of an open file, and the status
 * of one, do not wait: a share's client caches them. The program's own
 * calls are covered under each name the C library gives them (the host
 * program calls open, fopen, opendir, stat, lstat and access).
 * Usage: BENCH_LATENCY_US=300 LD_PRELOAD=liblatency_preload.so PROGRAM... */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static long latency_us;

/* Read once, before any thread of the program runs. */
__attribute__((constructor)) static void ReadLatency(void) {
  const char* text = getenv("BENCH_LATENCY_US");
  latency_us = text ? atol(text) : 0;
}

static void Wait(void) {
  if (latency_us <= 0) return;
  struct timespec delay = {latency_us / 1000000, (latency_us % 1000000) * 1000};
  while (nanosleep(&delay, &delay) != 0) {
  }
}

/* The next definition of NAME after this library's: the C library's. */
#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

/* An opening that may create the file passes its mode as a third argument. */
#define MODE_OF(flags, mode)               \
  do {                                     \
    if ((flags) & (O_CREAT | O_TMPFILE)) { \
      va_list rest;                        \
      va_start(rest, flags);               \
      mode = va_arg(rest, mode_t);         \
      va_end(rest);                        \
    }                                      \
  } while (0)

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  MODE_OF(flags, mode);
  Wait();
  return REAL(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  MODE_OF(flags, mode);
  Wait();
  return REAL(open64)(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  mode_t mode = 0;
  MODE_OF(flags, mode);
  Wait();
  return REAL(openat)(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  mode_t mode = 0;
  MODE_OF(flags, mode);
  Wait();
  return REAL(openat64)(dir, path, flags, mode);
}

/* The C library opens a stream's file inside itself, past open above. */
FILE* fopen(const char* path, const char* how) {
  Wait();
  return REAL(fopen)(path, how);
}

FILE* fopen64(const char* path, const char* how) {
  Wait();
  return REAL(fopen64)(path, how);
}

DIR* opendir(const char* path) {
  Wait();
  return REAL(opendir)(path);
}

int stat(const char* path, struct stat* out) {
  Wait();
  return REAL(stat)(path, out);
}

int stat64(const char* path, struct stat64* out) {
  Wait();
  return REAL(stat64)(path, out);
}

int lstat(const char* path, struct stat* out) {
  Wait();
  return REAL(lstat)(path, out);
}

int lstat64(const char* path, struct stat64* out) {
  Wait();
  return REAL(lstat64)(path, out);
}

int fstatat(int dir, const char* path, struct stat* out, int flags) {
  Wait();
  return REAL(fstatat)(dir, path, out, flags);
}

int fstatat64(int dir, const char* path, struct stat64* out, int flags) {
  Wait();
  return REAL(fstatat64)(dir, path, out, flags);
}

int statx(int dir, const char* path, int flags, unsigned int mask, struct statx* out) {
  Wait();
  return REAL(statx)(dir, path, flags, mask, out);
}

/* Whether a file may be read is asked of the server as its status is. */
int access(const char* path, int how) {
  Wait();
  return REAL(access)(path, how);
}
