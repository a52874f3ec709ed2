/*
 * Answers the BASSMOD calls without playing anything: the load returns FALSE, so start_music never
 * reaches the play call and stays silent.
 */
#include "platform/bassmod/bassmod.h"
BOOL WINAPI BASSMOD_Init(int, DWORD, DWORD) { return FALSE; }
BOOL WINAPI BASSMOD_MusicLoad(BOOL, void*, DWORD, DWORD, DWORD) { return FALSE; }
BOOL WINAPI BASSMOD_MusicPlay(void) { return FALSE; }
HSYNC WINAPI BASSMOD_MusicSetSync(DWORD, DWORD, SYNCPROC*, DWORD) { return 0; }
void WINAPI BASSMOD_Free(void) {}
int WINAPI BASSMOD_ErrorGetCode(void) { return BASS_ERROR_INIT; }
