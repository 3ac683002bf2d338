// The q472 script language: one command a line, checked whole before anything runs.
// This file knows only the syntax; the runner gives the commands their meaning.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::script {

enum class Op {
    Click,
    DblClick,
    ClickAt,
    DblClickAt,
    Drag,
    Key,
    Type,
    Select,
    Answer,
    Run,
    OpenItem,
    Window,
    Close,
    Minimize,
    InsertDisk,
    EjectDisk,
    ExpectBox,
    ExpectWindow,
    ExpectText,
    ExpectChecked,
    ExpectUnchecked,
    ExpectEnabled,
    ExpectDisabled,
    ExpectList,
    ExpectSelected,
    ExpectDpms,
    WaitIdle,
    WaitMs,
    Screenshot,
    Controls,
};

// A control of the target window: its identifier, or the n-th child of a window class
// (index -1: the class must have exactly one child).
struct Target {
    int id = -1;
    std::string class_name;
    int index = -1;
    bool by_class() const { return !class_name.empty(); }
    std::string describe() const;
};

// A key as the script names it: the virtual-key code and the shift state with it.
struct KeyStroke {
    int vk = 0;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

struct Step {
    Op op;
    int line = 0;
    std::string source; // the line as written, for messages
    Target target;
    std::vector<long> numbers; // coordinates, INDEX, MS
    std::string text; // TITLE, TEXT, LABEL, CMDLINE, FILE, STATE, answer word; escapes applied
    std::vector<std::string> list; // expect-list entries
    std::string drive; // "A:" or "B:" for the disk commands
    KeyStroke key;
};

struct Script {
    std::string file;
    std::vector<Step> steps;
};

// The bounds of a script: its size, a line's length and a wait's milliseconds.
inline constexpr std::size_t MaxScriptBytes = 1024 * 1024;
inline constexpr std::size_t MaxLineBytes = 4096;
inline constexpr long MaxWaitMs = 86'400'000;

// Parses a whole script. On a syntax error returns nullopt and sets error to
// "FILE:LINE: what is wrong".
std::optional<Script> parse(std::string_view text, std::string const& file, std::string& error);
// Reads and parses a file; a missing file is an error too.
std::optional<Script> load(std::string const& path, std::string& error);

// "\n" and "\t" in a script text stand for a line feed and a tab, as the box: log lines write them.
std::string unescape(std::string_view text);
std::string escape(std::string_view text);

char const* op_name(Op op);

}
