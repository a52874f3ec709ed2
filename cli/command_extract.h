// gravulon extract: takes the files out of pictures, as the desktop program's
// "Extraire depuis un Fichier" does, one picture at a time or joined.
#pragma once

#include <cstdio>

int run_extract(int argc, char** argv);
void print_extract_help(FILE* out);
