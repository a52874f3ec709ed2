// gravulon hide: turns a file into pictures with the hiding engine, or hides
// it in the low bits of a cover picture.
#pragma once

#include <cstdio>

int run_hide(int argc, char** argv);
void print_hide_help(FILE* out);
