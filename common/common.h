/* The helpers the programs share: path joining, the file-existence test and the
   numeric profile write. */
#pragma once

#include <windows.h>

/* Builds directory, a backslash when one is needed, and name into the 128-byte target.
   A result that would not fit leaves the target empty, so that no shortened path can
   name some other file. */
void JoinPath(LPSTR lpTarget, LPCSTR lpDirectory, LPCSTR lpName);

/* 1 when a directory search with attribute mask 0 finds the path: ordinary, read-only
   and archive files count; hidden and system files and directories do not. */
int FileExists(LPCSTR lpPath);

/* Writes the signed 16-bit value in decimal; 1 when WritePrivateProfileString succeeded. */
int WriteProfileInt(LPCSTR lpSection, LPCSTR lpKey, int nValue, LPCSTR lpFile);
