/* The floor of opening a collection: what the loader must at least do, in
 * plain C. For each subfolder of the collection it lists the folder, takes
 * the first file ending in ".ibl" and reads up to 25,000 bytes of it; with
 * --thumbnails it also opens the first file ending in ".jpg", as a loader
 * that shows thumbnails must at least find each one there.
 * Usage: walk_floor COLLECTION [--thumbnails]; prints the number of sets
 * found. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int EndsWith(const char* name, const char* suffix) {
  size_t n = strlen(name), s = strlen(suffix);
  return n >= s && strcasecmp(name + n - s, suffix) == 0;
}

int main(int argc, char** argv) {
  const int thumbnails = argc == 3 && strcmp(argv[2], "--thumbnails") == 0;
  if (argc != 2 && !thumbnails) {
    fprintf(stderr, "usage: walk_floor COLLECTION [--thumbnails]\n");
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
    int setRead = 0, thumbnailOpened = !thumbnails;
    while ((f = readdir(inner)) != NULL && !(setRead && thumbnailOpened)) {
      if (f->d_type == DT_DIR) continue;
      char file[8192];
      snprintf(file, sizeof file, "%s/%s", path, f->d_name);
      if (!setRead && EndsWith(f->d_name, ".ibl")) {
        setRead = 1;
        int fd = open(file, O_RDONLY);
        if (fd >= 0) {
          if (read(fd, buffer, sizeof buffer) >= 0) ++sets;
          close(fd);
        }
      } else if (!thumbnailOpened && EndsWith(f->d_name, ".jpg")) {
        thumbnailOpened = 1;
        int fd = open(file, O_RDONLY);
        if (fd >= 0) close(fd);
      }
    }
    closedir(inner);
  }
  closedir(outer);
  printf("%ld\n", sets);
  return 0;
}
