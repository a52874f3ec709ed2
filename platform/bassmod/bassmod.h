// The music library's interface: an XM module player with a beat cue,
// exported from bassmod.dll under these plain names, all stdcall.
// The library owns the device and the loaded module from BASSMOD_Init /
// BASSMOD_MusicLoad to BASSMOD_Free; a module loaded from memory may be read
// by the library until BASSMOD_Free, so the caller keeps that memory alive.
#pragma once

#include <windows.h>

#ifdef BASSMOD_BUILDING_DLL
#define BASSMODDEF(type) __declspec(dllexport) type WINAPI
#else
#define BASSMODDEF(type) __declspec(dllimport) type WINAPI
#endif

typedef DWORD HSYNC;

// BASSMOD_MusicLoad flags
#define BASS_MUSIC_LOOP     4

// BASSMOD_MusicSetSync types
#define BASS_SYNC_MUSICINST 1   // param: LOWORD instrument (from 1), HIWORD note (0..119, 0xFFFF any)
                                // data given to the callback: LOWORD note, HIWORD volume (0..64)

// Error codes of BASSMOD_ErrorGetCode
#define BASS_OK             0
#define BASS_ERROR_DRIVER   3
#define BASS_ERROR_INIT     8
#define BASS_ERROR_ALREADY  14
#define BASS_ERROR_DEVICE   23
#define BASS_ERROR_NOMUSIC  28
#define BASS_ERROR_NOSYNC   30
#define BASS_ERROR_FILEFORM 41

typedef void (CALLBACK SYNCPROC)(HSYNC handle, DWORD data, DWORD user);

#ifdef __cplusplus
extern "C" {
#endif

// device: -1 default output, 0 the first device, -2 no sound; freq: output rate in Hz.
BASSMODDEF(BOOL) BASSMOD_Init(int device, DWORD freq, DWORD flags);
// mem: TRUE to load from memory at file + offset, length bytes.
BASSMODDEF(BOOL) BASSMOD_MusicLoad(BOOL mem, void* file, DWORD offset, DWORD length, DWORD flags);
BASSMODDEF(BOOL) BASSMOD_MusicPlay(void);
BASSMODDEF(HSYNC) BASSMOD_MusicSetSync(DWORD type, DWORD param, SYNCPROC* proc, DWORD user);
BASSMODDEF(void) BASSMOD_Free(void);
BASSMODDEF(int) BASSMOD_ErrorGetCode(void);

#ifdef __cplusplus
}
#endif
