// gravulon test: does everything extract does but write, and tells for each
// file whether it comes back as it was hidden.
#pragma once

#include <cstdio>

int run_test(int argc, char** argv);
void print_test_help(FILE* out);
