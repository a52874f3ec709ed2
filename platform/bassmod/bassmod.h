// The music library's interface: an XM module player with a beat cue,
// exported from bassmod.dll under these plain names, all stdcall.
// The library owns the device and the loaded module from BASSMOD_Init /
// BASSMOD_MusicLoad to BASSMOD_Free; a module loaded from memory may be read
// by the library until BASSMOD_Free, so the caller keeps that memory alive.
#pragma once

#include <windows.h>

// Inside the DLL the exports come from bassmod.def alone: a dllexport here
// would add the stdcall-decorated names (BASSMOD_Init@12) beside the plain ones.
#ifdef BASSMOD_BUILDING_DLL
#define BASSMODDEF(type) type WINAPI
#else
#define BASSMODDEF(type) __declspec(dllimport) type WINAPI
#endif

typedef DWORD HSYNC;

// BASSMOD_MusicLoad flags
#define BASS_MUSIC_LOOP 4

// BASSMOD_MusicSetSync types
// Param: LOWORD instrument (from 1), HIWORD note (0..119, 0xFFFF any); data
// given to the callback: LOWORD note, HIWORD volume (0..64).
#define BASS_SYNC_MUSICINST 1

// Error codes of BASSMOD_ErrorGetCode
#define BASS_OK 0
// Out of memory, no thread, or a call that a sync procedure may not make.
#define BASS_ERROR_UNKNOWN  -1
#define BASS_ERROR_FILEOPEN 2  // a module file that cannot be opened or read
#define BASS_ERROR_DRIVER   3
#define BASS_ERROR_FORMAT   6  // an output rate the device does not take
#define BASS_ERROR_INIT     8
#define BASS_ERROR_ALREADY  14
#define BASS_ERROR_DEVICE   23
#define BASS_ERROR_NOMUSIC  28
#define BASS_ERROR_NOSYNC   30
#define BASS_ERROR_FILEFORM 41

typedef void(CALLBACK SYNCPROC)(HSYNC handle, DWORD data, DWORD user);

#ifdef __cplusplus
extern "C" {
#endif

// device: -1 default output, 0 the first device, -2 no sound (the music is
// still played, in time, so that syncs come); freq: output rate in Hz,
// 8000..96000. Fails with ALREADY when initialised, DEVICE for a device
// number that does not exist, DRIVER when the device cannot be opened (no
// sound card), FORMAT for a rate out of range.
BASSMODDEF(BOOL) BASSMOD_Init(int device, DWORD freq, DWORD flags);
// mem: TRUE to load from memory at file + offset, length bytes (the library
// keeps its own copy); FALSE: file is a file name, read from offset, length
// bytes or to its end when 0. flags: BASS_MUSIC_LOOP. A music already loaded
// is stopped and replaced, and its syncs go with it. Fails with INIT,
// FILEOPEN, or FILEFORM for a module the player refuses; UNKNOWN from inside
// a sync procedure.
BASSMODDEF(BOOL) BASSMOD_MusicLoad(BOOL mem, void* file, DWORD offset, DWORD length, DWORD flags);
// Starts the loaded music from its beginning; does nothing when it already
// plays. Fails with INIT or NOMUSIC.
BASSMODDEF(BOOL) BASSMOD_MusicPlay(void);
// Returns a nonzero handle, or 0 with INIT, NOMUSIC, or NOSYNC for an
// unknown type, a null proc, or an instrument or note the music cannot have.
// proc is called from a thread of the library when the struck note is heard.
BASSMODDEF(HSYNC) BASSMOD_MusicSetSync(DWORD type, DWORD param, SYNCPROC* proc, DWORD user);
// Stops the music and releases the device, the music and the syncs. Refused
// (UNKNOWN) from inside a sync procedure, which it would have to wait for.
BASSMODDEF(void) BASSMOD_Free(void);
// The error code of the library's last call (BASS_OK after a success).
// The calls are made from one thread of the program; a sync procedure may
// call BASSMOD_MusicSetSync and BASSMOD_ErrorGetCode.
BASSMODDEF(int) BASSMOD_ErrorGetCode(void);

#ifdef __cplusplus
}
#endif
