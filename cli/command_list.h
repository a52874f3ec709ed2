// gravulon list: tells what each picture holds, rect by rect, in words or as
// JSON, and writes nothing: no file, no log.
#pragma once

#include <cstdio>

int run_list(int argc, char** argv);
void print_list_help(FILE* out);
