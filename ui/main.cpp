#include "startup.h"

int main(int /*argc*/, char** argv) { return tessolo::RunTessolo(argv[0]); }
