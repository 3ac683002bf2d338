// Putting the stored refresh bytes back into CR52/CR41 at Windows start, making new values
// take effect through the program's own DOS part, and clearing the WIN-OS/2 copies.
#pragma once

#include <windows.h>

// The running program's instance, whose file the DOS part is run from; WinMain sets it
// before anything here is called.
extern HINSTANCE hAppInstance;

// The copy of SYSTEM.INI that WIN-OS/2 reads.
#define WINOS2_SYSTEM_INI "C:\\OS2\\MDOS\\WINOS2\\SYSTEM.INI"
#define RESET_COMMAND_FORMAT "COMMAND.COM /C %s"
#define RESET_COMMAND_SIZE 128

// Writes the stored bytes where the chip differs (-1: not stored, left alone) and, when it
// wrote anything, makes the change take effect with ResetVideoFrequency.
void RestoreRefreshRegisters(int nCR52, int nCR41);
// Runs the program's own executable as a DOS application under COMMAND.COM.
void ResetVideoFrequency(void);
// Sets CR41, CR52 and CR5B to 0 in the WIN-OS/2 SYSTEM.INI; always 0 (not under WIN-OS/2).
int ResetWinOs2RefreshKeys(void);
// Builds "COMMAND.COM /C path" into lpszCommand (RESET_COMMAND_SIZE bytes). 0, with an empty
// command, when the path does not fit whole: a cut path would name another program.
int FormatResetCommand(LPCSTR lpszPath, LPSTR lpszCommand);
