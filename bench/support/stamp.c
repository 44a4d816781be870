/* Started by the dispatch benchmark as a Program event: appends the wall
 * clock at its start and its arguments to the file it is given.
 *   stamp FILE WORD ... */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char **argv) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (argc < 2) return 2;
  char line[256];
  int n = snprintf(line, sizeof line, "%lld.%09ld", (long long)now.tv_sec, now.tv_nsec);
  for (int i = 2; i < argc && n < (int)sizeof line - 2; ++i)
    n += snprintf(line + n, sizeof line - n, " %s", argv[i]);
  if (n > (int)sizeof line - 2) n = (int)sizeof line - 2;
  line[n++] = '\n';
  int fd = open(argv[1], O_WRONLY | O_APPEND | O_CREAT, 0600);
  if (fd < 0) return 1;
  ssize_t written = write(fd, line, (size_t)n);
  close(fd);
  return written == n ? 0 : 1;
}
