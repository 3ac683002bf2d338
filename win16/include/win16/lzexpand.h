// Win16 LZEXPAND services: files in the SZDD compressed format are expanded as they are
// read or copied; any other file passes through unchanged.
#pragma once

#include <win16/file.h>
#include <win16/types.h>

#define LZERROR_BADINHANDLE (-1)
#define LZERROR_BADOUTHANDLE (-2)
#define LZERROR_READ (-3)
#define LZERROR_WRITE (-4)
#define LZERROR_GLOBALLOC (-5)
#define LZERROR_GLOBLOCK (-6)
#define LZERROR_BADVALUE (-7)
#define LZERROR_UNKNOWNALG (-8)

// Opens with OpenFile's styles. Opened for reading, a compressed file gives an LZ handle
// that reads expanded; any other file, or any other style (OF_CREATE for a target), gives
// the plain file handle. HFILE_ERROR (-1) when the file cannot be opened.
HFILE LZOpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuf, UINT wStyle);
// Takes a file handle open for reading: an LZ handle when the file is compressed, the same
// handle when it is not, LZERROR_UNKNOWNALG for a compressed file of another method.
HFILE LZInit(HFILE hfSource);
// Copies the source to the target, expanding a compressed source. Returns the number of
// bytes written, or one of the LZERROR_ codes. Compressed data that ends before the length
// its header declares is LZERROR_READ, never a short success.
LONG LZCopy(HFILE hfSource, HFILE hfDest);
// Reads expanded bytes; the count, or an LZERROR_ code.
int LZRead(HFILE hf, LPVOID lpBuffer, int cbRead);
// Moves in the expanded data; iOrigin as for _llseek. The new position, or an LZERROR_ code.
LONG LZSeek(HFILE hf, LONG lOffset, int iOrigin);
// Closes an LZ handle with its file, or a plain file handle.
void LZClose(HFILE hf);
// The name a compressed file had before compression ("SMALLE.FO_" -> "SMALLE.FON"), taken
// from its header; other names are copied unchanged. TRUE, or LZERROR_BADINHANDLE when the
// file cannot be opened. lpszBuffer holds at least 128 bytes.
int GetExpandedName(LPCSTR lpszSource, LPSTR lpszBuffer);
