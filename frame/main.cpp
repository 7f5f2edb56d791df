// The entry point of the clock program.
#include "endsignal.h"
#include "tamzel.h"

int main(int argc, char *argv[]) {
  blockEndSignals();
  return runTamzel(argc, argv);
}
