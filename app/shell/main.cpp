// The dispatcher's entry point.
#include "os2plat.h"

int main() { return 0; }
