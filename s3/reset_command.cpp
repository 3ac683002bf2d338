// The command line that runs the program's own executable under COMMAND.COM, built only
// when the whole path fits the 128-byte line.
#include "s3/refresh_reapply.h"

int FormatResetCommand(LPCSTR lpszPath, LPSTR lpszCommand)
{
    lpszCommand[0] = '\0';
    if (lstrlen(lpszPath) + lstrlen(RESET_COMMAND_FORMAT) - 2 >= RESET_COMMAND_SIZE)
        return 0;
    wsprintf(lpszCommand, RESET_COMMAND_FORMAT, lpszPath);
    return 1;
}
