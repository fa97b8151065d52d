#include <cstdio>

int main() {
  std::puts("KALIPSON: the reader is being built; nothing to show yet.");
  return 0;
}
