/* The smallest program that answers: one byte on its standard output. */
#include <unistd.h>

int main(void) {
  return write(1, "x", 1) == 1 ? 0 : 1;
}
