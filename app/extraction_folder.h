// Where each image source writes its files: a pasted picture's into the
// folder the program started in, a picture file's beside that picture. The
// file dialogs move the current folder (Windows does when the open dialog
// closes), so each source makes its own folder current before it extracts,
// and the log names it.
#pragma once

#include <string>

// Remembers the current folder as the one the program started in. Called
// once, as the main dialog opens, before any file dialog can move it.
void remember_start_folder();

// Makes the start folder current; false when it is gone.
bool enter_start_folder();

// Makes the folder of `picture_path` (a full path, as the open dialog gives
// it) current; a path without a folder leaves the current one. False when
// the folder cannot be entered.
bool enter_picture_folder(const std::wstring& picture_path);

// Writes "Output folder : PATH" to the log, PATH the current folder.
void log_output_folder();
