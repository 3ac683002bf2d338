// The keyboard as COMMAND.COM reads it: keys from a source (a window's key messages, a
// terminal's standard input), and the line editor of the DOS prompt with the keys DOS 5
// gives it (Backspace, Left, Right, Insert, Delete, Home, End, Esc, F1 and F3).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pc::dos {

struct DosKey {
    enum class Kind {
        Char, // a character of the OEM code page in `ch`
        Enter,
        Backspace,
        Left,
        Right,
        Home,
        End,
        Insert,
        Delete,
        Escape,
        F1, // one character of the last line
        F3, // the rest of the last line
        Break, // Ctrl+C or Ctrl+Break
    };
    Kind kind = Kind::Char;
    char ch = 0;
};

class KeySource {
public:
    virtual ~KeySource() = default;
    // The next key, waiting for it; nullopt when no key will ever come (the input ended,
    // the window closed).
    virtual std::optional<DosKey> read_key() = 0;
    // Whether Ctrl+C or Ctrl+Break is waiting, without waiting; it is taken out when so.
    virtual bool take_break() = 0;
    // The line being typed changed: what the screen's last row shows, and the cursor in it.
    virtual void show_edit(std::string_view row, size_t cursor)
    {
        (void)row;
        (void)cursor;
    }
};

// The DOS line editor: the typed line, its cursor, insert or overtype, and the template
// (the last line entered) that F1 and F3 copy from.
class LineEditor {
public:
    // Cancelled (Ctrl+C) leaves the text as typed, for the screen to show before "^C".
    enum class Result { Editing, Done, Cancelled };
    // DOS keeps a typed line to 127 characters (the 128-byte buffer with its CR).
    static constexpr size_t MaxLength = 127;

    Result key(DosKey const& key);
    std::string const& text() const { return m_text; }
    size_t cursor() const { return m_cursor; }
    bool inserting() const { return m_insert; }
    // A new line starts empty; the one just finished becomes the template.
    void start();

private:
    void put(char c);
    std::string m_text;
    std::string m_template;
    size_t m_cursor = 0;
    bool m_insert = false;
};

}
