#pragma once

// Where a module lives: a process-wide cache of the program's (or the capture
// library's) full path, file name and directory, filled once, plus the path
// splitters it is built from. Every buffer argument holds MAX_PATH characters;
// results are lengths in characters, 0 for failure.

#include <windows.h>

bool InitGlobalCommon();
bool InitGlobalCommonForModule(HMODULE module);

int GetAppPathA(char* out);
int GetAppPathW(wchar_t* out);
int GetAppFileNameA(char* out);
int GetAppFileNameW(wchar_t* out);
int GetAppDirA(char* out);
int GetAppDirW(wchar_t* out);

int GetModuleDirA(HMODULE module, char* out);
int GetModuleDirW(HMODULE module, wchar_t* out);
int GetModuleNameW(HMODULE module, wchar_t* out);

int SplitFileNameA(const char* path, char* out);
int SplitFileNameW(const wchar_t* path, wchar_t* out);
int SplitDirA(const char* path, char* out);
int SplitDirW(const wchar_t* path, wchar_t* out);
int GetPathDirA(const char* path, char* out);
int GetPathDirW(const wchar_t* path, wchar_t* out);
