/* A Windows program that writes the arguments the C runtime split its
   command line into to args.txt in its own folder: each as UTF-16LE code
   units, ended by a zero unit. The tests start it as the editor and compare
   what arrived with what the host was asked to pass. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  wchar_t path[MAX_PATH + 16];
  DWORD n = GetModuleFileNameW(NULL, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 2;
  while (n > 0 && path[n - 1] != L'\\' && path[n - 1] != L'/') --n;
  wcscpy(path + n, L"args.tmp");
  FILE* out = _wfopen(path, L"wb");
  if (!out) return 3;
  for (int i = 1; i < argc; ++i) fwrite(argv[i], sizeof(wchar_t), wcslen(argv[i]) + 1, out);
  fclose(out);
  /* Renamed when complete, so a reader never sees half of it. */
  wchar_t done[MAX_PATH + 16];
  wcscpy(done, path);
  wcscpy(done + n, L"args.txt");
  return MoveFileExW(path, done, MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
