// Where a DOS program's output goes: a print procedure and its context, set by whoever runs
// the program (COMMAND.COM keeps the text and shows it line by line, the q472 command prints
// it). Each call passes text that may hold several lines or part of one.
#pragma once

typedef void (*DOSPRINTPROC)(void* lpContext, const char* lpszText);

struct DOSOUTPUT {
    DOSPRINTPROC lpfnPrint;
    void* lpContext;
};
