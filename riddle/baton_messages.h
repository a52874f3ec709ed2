// What the player is told when a baton file is refused, Windows-1252 as the
// program shows it on its status line; the Linux tool prints the same words.
#pragma once

// The text for a result of baton_file_read: -1 (a later year), -3 (a
// tampered year) or -4 (not a baton file); nullptr for any other result.
const char* baton_refusal_text(int result);
