/* The smallest program that answers: one byte on its standard output. With
   an argument it then waits until its standard input ends, so that its
   memory can be read while it runs. */
#include <unistd.h>

int main(int argc, char** argv) {
  (void)argv;
  if (write(1, "x", 1) != 1) return 1;
  char byte;
  if (argc > 1)
    while (read(0, &byte, 1) > 0) {
    }
  return 0;
}
