/* The memory benchmark's neighbour: the rest of a desktop session, which
 * maps the same system libraries and fonts as the dispatcher (every
 * program drawing with cairo and pango does).  It maps each file named on
 * its command line, reads every page of it, says "ready" and sleeps, so
 * those pages count as shared in the dispatcher's figures, as they do on a
 * desktop; what stays private is what the dispatcher alone adds. */
#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv) {
  volatile unsigned char sum = 0;
  for (int i = 1; i < argc; ++i) {
    int fd = open(argv[i], O_RDONLY);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
      unsigned char *p = mmap(0, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED)
        for (off_t at = 0; at < st.st_size; at += 4096) sum += p[at];
    }
    close(fd);
  }
  puts("ready");
  fflush(stdout);
  for (;;) pause();
}
