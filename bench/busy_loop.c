/* The processor-bound yardstick for the idle door: spins for the number of
 * seconds given on its command line, as a door that polls without waiting
 * would, then prints the wall time and the processor time it took. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

static double Seconds(struct timeval t) { return t.tv_sec + t.tv_usec / 1e6; }

int main(int argc, char **argv) {
  double seconds = argc > 1 ? atof(argv[1]) : 1.0;
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  volatile unsigned long spins = 0;
  double wall;
  do {
    for (int i = 0; i < 100000; ++i) spins = spins + 1;
    clock_gettime(CLOCK_MONOTONIC, &now);
    wall = (now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) / 1e9;
  } while (wall < seconds);
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  printf("%.6f %.6f\n", wall, Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
  return 0;
}
