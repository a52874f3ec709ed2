// The names files have while they are written beside their final name:
// the final path, the staged-file suffix, the writing process's id and a
// random part, so that no two runs ever share one. The names this process
// has in use are kept where an interruption can remove them; the ones of
// runs that died (their process gone) are removed by the next run that
// writes in their folder.
#pragma once

#include <optional>
#include <string>

// What a file's name gets while it is being written beside its final name.
constexpr const char* staged_file_suffix = ".part~";

// `path` + suffix + "<process id>-<8 hex digits>", a new random part each call.
std::string unique_temporary_name(const std::string& path);

// Keeps `name` for remove_registered_temporaries: a slot to give back to
// forget_temporary, or none when every slot is taken or the name is too long
// for one (the name is then left for the next run's sweep).
std::optional<int> remember_temporary(const std::string& name);
// Gives the slot back; none does nothing.
void forget_temporary(std::optional<int> slot);
// Calls `remove` on every name in use; safe inside a signal handler (it
// neither allocates nor locks).
void remove_registered_temporaries(void (*remove)(const char* name));

// Removes the temporary files of dead runs in `folder` ("" for the current
// one), once per folder in a process.
void sweep_dead_temporaries(const std::string& folder);
