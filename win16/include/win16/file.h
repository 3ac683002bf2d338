// Win16 file services: the KERNEL handle calls (OpenFile, _lopen ... _lclose) and the
// MS-DOS run-time calls the programs make (directory search, current drive and directory,
// names, attributes, text streams). All of them act on the current simulated DOS.
#pragma once

#include <win16/types.h>

// OpenFile styles.
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

// _lopen modes.
#define READ 0
#define WRITE 1
#define READ_WRITE 2

struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    UINT nErrCode;
    BYTE reserved[4];
    char szPathName[128];
};
using LPOFSTRUCT = OFSTRUCT*;

// Returns the handle, or HFILE_ERROR with the DOS error code in nErrCode. OF_EXIST and
// OF_DELETE close the file again and return a value other than HFILE_ERROR on success;
// OF_PARSE only fills szPathName. A name without a path is searched for in the current
// directory, the Windows directory and the System directory, in that order.
HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT wStyle);
HFILE _lopen(LPCSTR lpPathName, int iReadWrite);
// iAttribute: 0 normal, 1 read-only, 2 hidden, 3 system. An existing file is emptied.
HFILE _lcreat(LPCSTR lpPathName, int iAttribute);
// Both return the number of bytes moved, or (UINT)HFILE_ERROR. A write that finds the disk
// full moves fewer bytes than asked for, as DOS does.
UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes);
UINT _lwrite(HFILE hFile, LPCSTR lpBuffer, UINT uBytes);
// iOrigin: 0 from the start, 1 from the current position, 2 from the end. Returns the new
// position or HFILE_ERROR.
LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin);
// Returns 0, or HFILE_ERROR for a handle that is not open.
HFILE _lclose(HFILE hFile);

// MS-DOS directory search (INT 21h 4Eh/4Fh as the C run-time wraps it).
#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_VOLID 0x08
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20

struct find_t {
    char reserved[21];
    char attrib;
    WORD wr_time;
    WORD wr_date;
    LONG size;
    char name[13];
};

// Both return 0 for a match, else the DOS error code: 2 no match, 3 path not found, 18 no
// more files. Entries with the hidden, system or directory attribute are found only when
// the mask has that bit; matches come sorted by name.
unsigned _dos_findfirst(LPCSTR path, unsigned attributes, struct find_t* result);
unsigned _dos_findnext(struct find_t* result);

// Current drive (1 = A:) and directory of the running task.
int _getdrive();
// 0 when the drive was made current, -1 when it does not exist.
int _chdrive(int drive);
// Drive 0 is the current drive. Gives "C:\WINDOWS" style text, or NULL when the drive does
// not exist or the text (with its terminator) does not fit into maxlen bytes.
char* _getdcwd(int drive, char* buffer, int maxlen);

// 0 or the DOS error code.
unsigned _dos_getfileattr(LPCSTR path, unsigned* attributes);
unsigned _dos_setfileattr(LPCSTR path, unsigned attributes);
// Flushes the handle's data to the disk; 0 or the DOS error code.
unsigned _dos_commit(HFILE hFile);

// The C run-time's name calls, prefixed so that they never stand in for the host's own.
// Each returns 0 on success and -1 on failure.
char* dos_getcwd(char* buffer, int maxlen);
int dos_chdir(LPCSTR path);
int dos_mkdir(LPCSTR path);
int dos_rmdir(LPCSTR path);
int dos_remove(LPCSTR path);
int dos_rename(LPCSTR oldname, LPCSTR newname);

// DOS text streams. Modes "r", "w", "a", with "+" and "b" as in the C run-time; without "b"
// a line feed is CR LF on disk and a CR LF reads back as one line feed, and Ctrl-Z ends the
// text. Writes are buffered; a write the disk refuses makes dos_fputs/dos_fprintf, then
// dos_fflush and dos_fclose return EOF (-1).
struct DOSFILE;
DOSFILE* dos_fopen(LPCSTR path, LPCSTR mode);
// Reads up to n - 1 characters, stopping after a line feed, and terminates the text.
char* dos_fgets(char* buffer, int n, DOSFILE* stream);
int dos_fputs(LPCSTR text, DOSFILE* stream);
// Formats with wsprintf's rules.
int dos_fprintf(DOSFILE* stream, LPCSTR format, ...);
int dos_fflush(DOSFILE* stream);
int dos_fclose(DOSFILE* stream);
int dos_feof(DOSFILE* stream);
int dos_ferror(DOSFILE* stream);
