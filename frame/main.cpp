// The entry point of the clock program.
#include "tamzel.h"

int main(int argc, char *argv[]) { return runTamzel(argc, argv); }
