// Temporary entry point until the real adapters land.
#include <cstdio>
int main() {
  std::puts("Tarvolin is being built.");
  return 0;
}
