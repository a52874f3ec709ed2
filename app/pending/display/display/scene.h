/*
 * Declares build_scene, which run_program calls between context creation and the main loop.
 */
#pragma once
void build_scene();
