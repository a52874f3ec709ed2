/*
 * Reads each input into memory through read_all; nothing is mapped, so nothing needs unmapping.
 */
#include "cli/input_file.h"

InputFile::~InputFile() = default;

bool InputFile::open(const std::string& path, std::string& error) { return read_all(path, error); }
