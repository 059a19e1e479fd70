/* The floor of opening a collection: what the loader must at least do, in
 * plain C. For each subfolder of the collection it lists the folder, takes
 * the first file ending in ".ibl" and reads up to 25,000 bytes of it.
 * Usage: walk_floor COLLECTION; prints the number of sets found. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int EndsWithIbl(const char* name) {
  size_t n = strlen(name);
  return n >= 4 && strcasecmp(name + n - 4, ".ibl") == 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: walk_floor COLLECTION\n");
    return 2;
  }
  static char buffer[25000];
  char path[4096];
  long sets = 0;
  DIR* outer = opendir(argv[1]);
  if (!outer) return 1;
  struct dirent* e;
  while ((e = readdir(outer)) != NULL) {
    if (e->d_name[0] == '.' || e->d_type != DT_DIR) continue;
    snprintf(path, sizeof path, "%s/%s", argv[1], e->d_name);
    DIR* inner = opendir(path);
    if (!inner) continue;
    struct dirent* f;
    while ((f = readdir(inner)) != NULL) {
      if (f->d_type == DT_DIR || !EndsWithIbl(f->d_name)) continue;
      char file[8192];
      snprintf(file, sizeof file, "%s/%s", path, f->d_name);
      int fd = open(file, O_RDONLY);
      if (fd >= 0) {
        if (read(fd, buffer, sizeof buffer) >= 0) ++sets;
        close(fd);
      }
      break;
    }
    closedir(inner);
  }
  closedir(outer);
  printf("%ld\n", sets);
  return 0;
}
