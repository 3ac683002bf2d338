// Parsing of q472 scripts.
#include "app/script.h"
#include "win16/host/input.h"

#include "pc/file_io.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace app::script {

namespace {

// Pairs a command word with the operation it stands for.
struct Spec {
    char const* word;
    Op op;
};

// Read in both directions: parse looks up a word and op_name looks up an operation. "wait" is
// listed as WaitIdle, and WaitMs has no row because parse picks it when a number follows. A new
// command needs a row here and a case in parse's switch, or its operands are left unread.
constexpr Spec Commands[] = {
    { "click", Op::Click },
    { "dblclick", Op::DblClick },
    { "click-at", Op::ClickAt },
    { "dblclick-at", Op::DblClickAt },
    { "drag", Op::Drag },
    { "key", Op::Key },
    { "type", Op::Type },
    { "select", Op::Select },
    { "answer", Op::Answer },
    { "run", Op::Run },
    { "open-item", Op::OpenItem },
    { "window", Op::Window },
    { "close", Op::Close },
    { "minimize", Op::Minimize },
    { "insert-disk", Op::InsertDisk },
    { "eject-disk", Op::EjectDisk },
    { "expect-box", Op::ExpectBox },
    { "expect-window", Op::ExpectWindow },
    { "expect-text", Op::ExpectText },
    { "expect-checked", Op::ExpectChecked },
    { "expect-unchecked", Op::ExpectUnchecked },
    { "expect-enabled", Op::ExpectEnabled },
    { "expect-disabled", Op::ExpectDisabled },
    { "expect-list", Op::ExpectList },
    { "expect-selected", Op::ExpectSelected },
    { "expect-dpms", Op::ExpectDpms },
    { "wait", Op::WaitIdle },
    { "screenshot", Op::Screenshot },
    { "controls", Op::Controls },
};

// Splits off the next blank-separated word; the rest keeps its inner spacing.
std::string_view next_word(std::string_view& rest)
{
    // For "type  hi" with two blanks the word is "type" and the rest is " hi": one blank is used
    // up and the second stays in the text. When just blanks are left, both the word and the rest
    // come out empty, which callers take as a missing operand.
    size_t i = 0;
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t'))
        ++i;
    size_t j = i;
    while (j < rest.size() && rest[j] != ' ' && rest[j] != '\t')
        ++j;
    std::string_view word = rest.substr(i, j - i);
    size_t k = j;
    if (k < rest.size())
        ++k; // one separator belongs to the word; further blanks are part of a text
    rest = rest.substr(k);
    return word;
}

// Also drops a carriage return at the end, so scripts with CR LF line ends parse the same.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The whole word must be a number: "12x" fails because the parse stops before the end, and a value
// too big for long fails through the error code. When negatives are refused, out may already hold
// the value although the result is false.
bool parse_long(std::string_view w, long& out, bool allow_negative)
{
    if (w.empty())
        return false;
    auto r = std::from_chars(w.data(), w.data() + w.size(), out);
    return r.ec == std::errc() && r.ptr == w.data() + w.size() && (allow_negative || out >= 0);
}

// Accepts a control identifier or class:NAME with an optional #n. On failure the target may be
// partly filled, so the caller must discard it.
bool parse_target(std::string_view w, Target& t)
{
    if (w.starts_with("class:")) {
        std::string_view rest = w.substr(6);
        // Splits at the last '#', so "class:#32770#1" means class "#32770" with index 1, and
        // "class:Button#2" means "Button" with index 2. "class:#5" is refused because no name is
        // left.
        auto hash = rest.rfind('#');
        if (hash != std::string_view::npos) {
            long n;
            if (!parse_long(rest.substr(hash + 1), n, false))
                return false;
            t.index = static_cast<int>(n);
            rest = rest.substr(0, hash);
        }
        if (rest.empty())
            return false;
        t.class_name = std::string(rest);
        return true;
    }
    long id;
    // The range covers a 16-bit identifier written as signed or unsigned, so both -1 and 65535
    // pass. The number is stored as written, not converted to one form.
    if (!parse_long(w, id, true) || id < -32768 || id > 65535)
        return false;
    t.id = static_cast<int>(id);
    return true;
}

// Key names are the keyboard's own (the window front end uses the same table).
bool parse_key(std::string_view name, KeyStroke& k)
{
    auto combo = win16::host::parse_key_combo(name);
    if (!combo)
        return false;
    k.vk = static_cast<int>(combo->vk);
    k.shift = combo->shift;
    k.alt = combo->alt;
    k.ctrl = combo->ctrl;
    return true;
}

// Takes exactly two characters and gives the letter in upper case, so "b:" becomes "B:". The drive
// is left untouched when the word does not fit.
bool parse_drive(std::string_view w, std::string& drive)
{
    if (w.size() == 2 && w[1] == ':' && (w[0] == 'A' || w[0] == 'a' || w[0] == 'B' || w[0] == 'b')) {
        drive = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])))) + ":";
        return true;
    }
    return false;
}

bool is_dpms_word(std::string_view w) { return w == "on" || w == "standby" || w == "suspend" || w == "off"; }

}

// Writes the target in the syntax parse_target reads, such as "class:Button#2"; a negative index
// means that none was given.
std::string Target::describe() const
{
    if (!by_class())
        return std::to_string(id);
    return "class:" + class_name + (index >= 0 ? "#" + std::to_string(index) : "");
}

// Turns just \n and \t into a line break and a tab. A backslash before any other character stays,
// so "C:\WINDOWS" is unchanged. The backslash has no escape of its own: two of them followed by n
// give one backslash and a line break.
std::string unescape(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 't')) {
            out += text[i + 1] == 'n' ? '\n' : '\t';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Puts a text on one line. Carriage returns are dropped, so CR LF becomes a single \n. Backslashes
// already in the text are not marked, so unescape does not restore every text exactly.
std::string escape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c != '\r')
            out += c;
    }
    return out;
}

char const* op_name(Op op)
{
    // Needs its own answer because the table has no row for WaitMs.
    if (op == Op::WaitMs)
        return "wait";
    for (auto const& c : Commands)
        if (c.op == op)
            return c.word;
    return "?";
}

// Stops at the first bad line and returns no script at all, so a caller never gets the steps
// before an error. Each step keeps its line number and trimmed source line.
std::optional<Script> parse(std::string_view text, std::string const& file, std::string& error)
{
    Script script;
    script.file = file;
    int line_no = 0;
    // The line count lets an empty text through once; its single blank line then ends the loop,
    // and the result is a script without steps.
    while (!text.empty() || line_no == 0) {
        auto nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view {} : text.substr(nl + 1);
        ++line_no;
        std::string_view line = trim(raw);
        // A '#' starts a comment only as the first character after the indentation; further on it
        // belongs to the command, as in class:NAME#n.
        if (line.empty() || line[0] == '#') {
            if (text.empty())
                break;
            continue;
        }
        // Comes after the skip above, so comments may be of any length. The raw line is measured,
        // with its indentation and any carriage return.
        if (raw.size() > MaxLineBytes) {
            error = file + ":" + std::to_string(line_no) + ": the line is longer than " + std::to_string(MaxLineBytes)
                + " bytes";
            return std::nullopt;
        }
        // Stores the message and returns nullopt, so a case can report and leave parse in one
        // return statement.
        auto fail = [&](std::string const& why) {
            error = file + ":" + std::to_string(line_no) + ": " + why;
            return std::nullopt;
        };
        std::string_view rest = line;
        std::string_view word = next_word(rest);
        Spec const* spec = nullptr;
        for (auto const& c : Commands)
            if (word == c.word)
                spec = &c;
        // Quotes at most 40 bytes of the word, so that a long line does not fill the message.
        if (!spec)
            return fail("unknown command '" + std::string(word.substr(0, 40)) + (word.size() > 40 ? "...'" : "'"));
        Step step;
        step.op = spec->op;
        step.line = line_no;
        step.source = std::string(line);
        // This and need_numbers eat words from the front of rest, so they must be called in the
        // order in which the operands are written.
        auto need_target = [&]() -> bool {
            std::string_view w = next_word(rest);
            return !w.empty() && parse_target(w, step.target);
        };
        // Exactly n numbers: a missing one arrives as an empty word, which parse_long refuses, and
        // anything after the last makes the result false.
        auto need_numbers = [&](int n, bool allow_negative) -> bool {
            for (int i = 0; i < n; ++i) {
                long v;
                if (!parse_long(next_word(rest), v, allow_negative))
                    return false;
                step.numbers.push_back(v);
            }
            return trim(rest).empty();
        };
        std::string_view rest_text;
        switch (step.op) {
        case Op::Click:
        case Op::DblClick:
        case Op::ExpectChecked:
        case Op::ExpectUnchecked:
        case Op::ExpectEnabled:
        case Op::ExpectDisabled:
            // The left side runs first and takes the control off rest, so the right side tests
            // only what follows it.
            if (!need_target() || !trim(rest).empty())
                return fail(std::string(word) + " takes one control: an identifier or class:NAME[#n]");
            break;
        case Op::ClickAt:
        case Op::DblClickAt:
            // Negative coordinates are accepted.
            if (!need_numbers(2, true))
                return fail(std::string(word) + " takes two screen coordinates: X Y");
            break;
        case Op::Drag:
            if (!need_numbers(4, true))
                return fail("drag takes four screen coordinates: X1 Y1 X2 Y2");
            break;
        case Op::Key: {
            std::string_view k = next_word(rest);
            if (k.empty() || !trim(rest).empty() || !parse_key(k, step.key))
                return fail("key takes one key name, with CTRL+, ALT+ or SHIFT+ in front if wanted: a letter or "
                            "digit, TAB, ENTER, ESC, SPACE, BACKSPACE, INSERT, DELETE, HOME, END, PGUP, PGDN, UP, "
                            "DOWN, LEFT, RIGHT, F1-F12, NUMPAD0-NUMPAD9, ADD, SUBTRACT, MULTIPLY, DIVIDE, DECIMAL, "
                            "CAPSLOCK, NUMLOCK, or a punctuation key (SEMICOLON, COMMA, PERIOD, SLASH, ...)");
            step.text = std::string(k);
            break;
        }
        case Op::Type:
        case Op::Run:
        case Op::OpenItem:
        case Op::Window:
        case Op::Minimize:
        case Op::ExpectBox:
        case Op::ExpectWindow:
            // Not trimmed, so extra blanks in front of the text are kept; blanks at its end went
            // when the whole line was trimmed.
            rest_text = rest;
            // Only expect-box may stand without a text.
            if (rest_text.empty() && step.op != Op::ExpectBox)
                return fail(std::string(word) + " needs a text after it");
            step.text = unescape(rest_text);
            break;
        case Op::Close:
            step.text = unescape(rest);
            break;
        case Op::Select:
            if (!need_target())
                return fail("select takes a control and an entry index: select ID INDEX");
            if (!need_numbers(1, false))
                return fail("select takes a control and an entry index: select ID INDEX");
            break;
        case Op::ExpectSelected:
            // Unlike select, this accepts a negative index, so -1 can be written.
            if (!need_target() || !need_numbers(1, true))
                return fail("expect-selected takes a control and an index: expect-selected ID INDEX");
            break;
        case Op::Answer: {
            std::string_view a = next_word(rest);
            if (!(a == "yes" || a == "no" || a == "ok" || a == "cancel") || !trim(rest).empty())
                return fail("answer takes yes, no, ok or cancel");
            step.text = std::string(a);
            break;
        }
        case Op::InsertDisk: {
            std::string_view body = rest;
            // A final A: or B: names the drive; everything before it is the disk.
            auto last_space = body.find_last_of(" \t");
            // "insert-disk Disk 2 b:" gives the disk "Disk 2" and drive "B:". In "insert-disk Disk
            // 2" the last word is no drive, so all of it is the disk and the drive is "A:". A lone
            // "B:" with one blank before it has no blank left in the body and is taken as a disk
            // name.
            if (last_space != std::string_view::npos && parse_drive(body.substr(last_space + 1), step.drive))
                body = trim(body.substr(0, last_space));
            else
                step.drive = "A:";
            if (body.empty())
                return fail("insert-disk takes a disk ID or label, and optionally A: or B:");
            step.text = unescape(body);
            break;
        }
        case Op::EjectDisk: {
            std::string_view d = trim(rest);
            if (d.empty())
                step.drive = "A:";
            else if (!parse_drive(d, step.drive))
                return fail("eject-disk takes nothing, A: or B:");
            break;
        }
        case Op::ExpectText:
            if (!need_target())
                return fail("expect-text takes a control and a text: expect-text ID TEXT");
            // May be empty, which lets a script expect a control without text.
            step.text = unescape(rest);
            break;
        case Op::ExpectList: {
            if (!need_target())
                return fail("expect-list takes a control and entries: expect-list ID A|B|...");
            std::string all = unescape(rest);
            // No text means an empty list, not a list with one empty entry.
            if (!all.empty()) {
                size_t start = 0;
                for (;;) {
                    auto bar = all.find('|', start);
                    // "A|B|" gives three entries, the last one empty. The text was unescaped
                    // before this split, and a bar inside an entry cannot be written.
                    step.list.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
                    if (bar == std::string::npos)
                        break;
                    start = bar + 1;
                }
            }
            break;
        }
        case Op::ExpectDpms: {
            std::string_view s = trim(rest);
            if (!is_dpms_word(s))
                return fail("expect-dpms takes on, standby, suspend or off");
            step.text = std::string(s);
            break;
        }
        case Op::WaitIdle: {
            std::string_view w = trim(rest);
            long ms;
            // The table gives "wait" the operation WaitIdle; a number changes it to WaitMs below,
            // with the milliseconds as the step's only number.
            if (w == "idle") {
                step.op = Op::WaitIdle;
            } else if (parse_long(w, ms, false)) {
                // A day of virtual time is far past any dialog's timer and keeps the
                // nanosecond clock from overflowing.
                if (ms > MaxWaitMs)
                    return fail("wait " + std::string(w) + ": at most " + std::to_string(MaxWaitMs)
                        + " ms (a day of virtual time)");
                step.op = Op::WaitMs;
                step.numbers.push_back(ms);
            } else {
                return fail("wait takes 'idle' or a number of milliseconds");
            }
            break;
        }
        case Op::Screenshot: {
            std::string_view f = trim(rest);
            // Five characters is the shortest name with something before ".png". The ending must
            // be in lower case, and the name may contain blanks.
            if (f.size() < 5 || f.substr(f.size() - 4) != ".png")
                return fail("screenshot takes a file name ending in .png");
            step.text = std::string(f);
            break;
        }
        case Op::Controls:
            if (!trim(rest).empty())
                return fail("controls takes nothing; it lists the target window's controls");
            break;
        // Not reached, since no table row gives WaitMs; the case just completes the list of
        // operations.
        case Op::WaitMs:
            break;
        }
        script.steps.push_back(std::move(step));
        if (text.empty())
            break;
    }
    return script;
}

std::optional<Script> load(std::string const& path, std::string& error)
{
    auto r = pc::read_file_bounded(path, MaxScriptBytes);
    // The start of the cut is the path plus two characters, for ": ". It is limited to the
    // message's length because substr throws when it starts past the end.
    if (!r) {
        // The reader's text starts with the path; the script's own words replace it.
        std::string why = r.error.substr(std::min(r.error.size(), path.size() + 2));
        error = path + ": cannot read the script: " + why;
        return std::nullopt;
    }
    // A view of r.bytes, which lives until parse has returned; the steps hold copies of their
    // texts, so the script does not depend on it.
    std::string_view text = r.bytes;
    // Editors on some systems start a UTF-8 file with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return parse(text, path, error);
}

}
