// The inside of COMMAND.COM shared by its source files: a running batch file, an open
// redirection, and the scope that makes the interpreter's process current.
#pragma once

#include "pc/dos/command.h"

namespace pc::dos {

struct CommandInterpreter::Batch {
    std::string path;
    std::vector<std::string> lines;
    size_t next = 0; // the line to run next
    size_t current = 0; // the line running
    std::vector<std::string> parameters; // %0 and every argument; SHIFT moves the window
    size_t shift = 0;
    bool stop = false;
};

// A redirection or pipe output: a DOS file handle, or nowhere (NUL, PRN).
struct CommandInterpreter::Output {
    int handle = -1;
    bool last_was_cr = false;
    bool failed = false;
};

// Makes a process current for as long as the object lives.
class ProcessScope {
public:
    ProcessScope(DosSystem& dos, DosProcess& process)
        : m_dos(dos)
        , m_previous(&dos.current_process())
    {
        dos.set_current_process(&process);
    }
    ~ProcessScope() { m_dos.set_current_process(m_previous); }
    ProcessScope(ProcessScope const&) = delete;
    ProcessScope& operator=(ProcessScope const&) = delete;

private:
    DosSystem& m_dos;
    DosProcess* m_previous;
};

}
