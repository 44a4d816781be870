/* The idle benchmark's yardstick: a process that does nothing but wake on
 * every second of the wall clock, the least a one-second clock can cost. */
#include <time.h>

int main(void) {
  struct timespec next;
  clock_gettime(CLOCK_REALTIME, &next);
  for (;;) {
    next.tv_sec += 1;
    next.tv_nsec = 0;
    clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &next, 0);
  }
}
