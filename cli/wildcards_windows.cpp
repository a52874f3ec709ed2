// cmd.exe hands "*.png" to the program as it was typed. Set, this makes
// MinGW-w64's start-up code have the C runtime expand the wildcards (* and
// ?) of every unquoted argument into the matching names before main(), as
// a Unix shell does; an argument that matches nothing stays as typed. It
// must be defined in the exe itself, not in a library, for the start-up
// code to see it in place of the runtime's default.
extern "C" {
int _dowildcard = -1;
}
