// gravulon baton: shows the nickname and the records of a baton file, in
// UTF-8; a refused file gets the program's own French text on standard error.
#pragma once

#include <cstdio>

int run_baton(int argc, char** argv);
void print_baton_help(FILE* out);
