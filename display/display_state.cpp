/*
 * Gives the shared display state its single definition, starting from its members' defaults.
 */
#include "display/display_state.h"

DisplayState display_state;
