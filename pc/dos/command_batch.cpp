// COMMAND.COM's batch language: the lines of a batch file with their parameters and
// variables, labels and GOTO, CALL, IF, FOR, SHIFT, the Ctrl+C question between lines, and
// the virtual-time bound that ends a batch file that never ends by itself.
#include "pc/dos/command_batch.h"
#include "pc/dos/command_text.h"
#include "pc/dos/dos_name.h"

namespace pc::dos {

namespace {

    // A percent sign in a batch line: %0 to %9 are the parameters, %NAME% a variable, %%
    // one percent sign; a lone percent sign is dropped, as COMMAND.COM drops it.
    std::string expand_batch_line(std::string_view line, std::vector<std::string> const& parameters,
        size_t shift, DosEnvironment const& env)
    {
        std::string out;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] != '%') {
                out += line[i];
                continue;
            }
            // The pair is tested before the other forms, so a FOR variable written %%F in a batch
            // file reaches cmd_for as %F.
            if (i + 1 < line.size() && line[i + 1] == '%') {
                out += '%';
                ++i;
            } else if (i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9') {
                // With shift 1, %1 reads parameters[2]. Just one digit is taken, so %12 is %1
                // followed by a 2. A number past the last parameter expands to nothing.
                size_t n = shift + static_cast<size_t>(line[i + 1] - '0');
                if (n < parameters.size())
                    out += parameters[n];
                ++i;
            } else {
                // The name runs to the next percent sign. Without one, the sign alone is dropped
                // and the text after it stays: "50% off" becomes "50 off".
                size_t end = line.find('%', i + 1);
                if (end == std::string_view::npos)
                    continue;
                out += env.get(line.substr(i + 1, end - i - 1));
                i = end;
            }
        }
        return out;
    }

    // The next word of a command line, and what follows it.
    std::string next_word(std::string_view& rest)
    {
        // The separator stays at the front of `rest`, so callers that look at its first character
        // trim again. A blank `rest` gives an empty word.
        rest = trim_left(rest);
        size_t end = rest.find_first_of(" \t");
        std::string word(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        return word;
    }

    // Labels count to their eighth character, without case.
    std::string label_key(std::string_view text)
    {
        text = trim_left(text);
        while (!text.empty() && text.front() == ':')
            text.remove_prefix(1);
        // Without a separator `end` is npos and the minimum is 8. LONGLABEL1 and LONGLABEL2 both
        // give LONGLABE and so name the same label.
        size_t end = text.find_first_of(" \t=;,+");
        return upper(text.substr(0, std::min<size_t>(end, 8)));
    }

    // The parts of a FOR set: blanks, commas, semicolons and = separate them.
    std::vector<std::string> set_items(std::string_view set)
    {
        std::vector<std::string> out;
        std::string item;
        for (char c : set) {
            if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '=') {
                // A run of separators yields no empty item: "A, B;;C" gives A, B and C.
                if (!item.empty())
                    out.push_back(item);
                item.clear();
            } else {
                item += c;
            }
        }
        if (!item.empty())
            out.push_back(item);
        return out;
    }

    std::string replace_all(std::string text, std::string const& what, std::string const& with)
    {
        // The search goes on behind the inserted text, so a value that itself contains the
        // variable is not replaced again.
        size_t pos = 0;
        while ((pos = text.find(what, pos)) != std::string::npos) {
            text.replace(pos, what.size(), with);
            pos += with.size();
        }
        return text;
    }

}

int CommandInterpreter::run_batch(std::string_view path, std::vector<std::string> const& arguments)
{
    // The scope keeps the interpreter's process current for the whole run and puts the previous
    // one back on return.
    ProcessScope scope(m_dos, m_process);
    return run_batch_file(path, arguments);
}

// run_batch_file asks this before each line. False lets that line run; true ends this file through
// `stop` and the files that called it through m_cancel_batches.
bool CommandInterpreter::break_requested(Batch* batch)
{
    if (m_break_waiting) {
        // PAUSE took the Ctrl+C and showed its ^C already.
        m_break_waiting = false;
    } else {
        if (!m_keys || !m_keys->take_break())
            return false;
        print("^C\n");
    }
    print("Terminate batch job (Y/N)?");
    // Y stands unless N is typed: a second Ctrl+C, the end of the keys or having no key source
    // ends the job.
    char answer = 'Y';
    for (;;) {
        if (!m_keys)
            break;
        m_keys->show_edit(m_pending, m_pending.size());
        auto key = m_keys->read_key();
        if (!key)
            break;
        if (key->kind == DosKey::Kind::Break)
            break;
        if (key->kind == DosKey::Kind::Char && (upper_char(key->ch) == 'Y' || upper_char(key->ch) == 'N')) {
            answer = upper_char(key->ch);
            break;
        }
    }
    print(std::string(1, answer) + "\n");
    if (answer == 'Y') {
        m_cancel_batches = true;
        batch->stop = true;
        return true;
    }
    return false;
}

// The file is read and split before its first line runs, so a command that rewrites it does not
// change this run. The result is the status of the last line run, or 0 if none ran.
int CommandInterpreter::run_batch_file(std::string_view path, std::vector<std::string> const& arguments)
{
    std::string text;
    if (Error e = m_dos.read_file(path, text); e != Error::None) {
        print("Batch file missing\n");
        flush();
        return 1;
    }
    // Batch files nest only this deep before COMMAND.COM gives up on a file that starts itself.
    if (m_depth >= 8) {
        print("Batch file nesting too deep\n");
        flush();
        return 1;
    }
    if (size_t eof = text.find('\x1A'); eof != std::string::npos)
        text.resize(eof);
    Batch batch;
    batch.path = upper(path);
    size_t pos = 0;
    while (pos < text.size()) {
        // A last line without a line feed still counts, and a final line feed adds no empty line:
        // "A\r\nB" and "A\r\nB\r\n" both give two lines.
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        batch.lines.push_back(std::move(raw));
    }
    batch.parameters.push_back(std::string(path));
    for (auto const& a : arguments)
        batch.parameters.push_back(a);

    // The deadline and the two stop flags belong to the whole chain of nested files. If a nested
    // file set its own deadline, it would push back the bound of its callers.
    bool outermost = m_depth == 0;
    if (outermost) {
        m_batch_deadline = m_clock->now_ns() + BatchBoundNs;
        m_bound_stop.reset();
        m_cancel_batches = false;
    }
    bool echo_before = m_echo;
    ++m_depth;
    int status = 0;
    while (batch.next < batch.lines.size() && !batch.stop && !m_windows_requested && !m_exit
        && !m_cancel_batches && !m_bound_stop) {
        if (m_clock->now_ns() >= m_batch_deadline) {
            m_bound_stop = BoundStop { batch.path, static_cast<int>(batch.next) + 1 };
            break;
        }
        if (break_requested(&batch))
            break;
        // A line costs virtual time even if its command takes none, so a tight GOTO loop also
        // reaches the deadline.
        m_clock->advance(BatchLineNs);
        // `next` moves on before the line runs because cmd_goto overwrites it; moving it
        // afterwards would skip the line behind the label.
        batch.current = batch.next++;
        std::string line
            = expand_batch_line(batch.lines[batch.current], batch.parameters, batch.shift, m_env);
        std::string_view shown = trim_left(line);
        if (m_echo && !shown.empty() && shown.front() != '@' && shown.front() != ':')
            print(prompt() + std::string(shown) + "\n");
        status = execute(line, &batch);
        flush();
    }
    --m_depth;
    // Echo is put back when the outermost file ends, so a change made in a nested file holds for
    // its caller. A Ctrl+C that PAUSE took on the last line has no next line to ask at; clearing
    // it keeps the question out of the next batch file.
    if (m_depth == 0) {
        m_echo = echo_before;
        m_cancel_batches = false;
        m_break_waiting = false;
    }
    return status;
}

int CommandInterpreter::cmd_goto(std::string_view args, Batch* batch)
{
    if (!batch)
        return 0;
    // The search starts at the top, so a label above the GOTO is found and the first of two equal
    // labels wins. Label lines are compared as stored, without expanding their percent signs.
    std::string key = label_key(args);
    for (size_t i = 0; i < batch->lines.size(); ++i) {
        std::string_view line = trim_left(batch->lines[i]);
        if (!line.empty() && line.front() == ':' && label_key(line) == key) {
            batch->next = i + 1;
            return 0;
        }
    }
    print("Label not found\n");
    // This ends the current file alone; a file that called it goes on.
    batch->stop = true;
    return 1;
}

int CommandInterpreter::cmd_shift(Batch* batch)
{
    // parameters[0] is the file's own path, so after one shift %0 is the first argument. The shift
    // stops at parameters.size(), where %0 to %9 are all empty.
    if (batch && batch->shift < batch->parameters.size())
        ++batch->shift;
    return 0;
}

int CommandInterpreter::cmd_if(std::string_view args, Batch* batch)
{
    std::string_view rest = args;
    std::string word = next_word(rest);
    bool negate = upper(word) == "NOT";
    if (negate)
        word = next_word(rest);
    bool condition = false;
    std::string kind = upper(word);
    if (kind == "EXIST") {
        std::string name = next_word(rest);
        if (name.empty()) {
            print("Syntax error\n");
            return 1;
        }
        DosPath path;
        if (m_dos.parse(name, path, true) == Error::None) {
            if (!path.device.empty()) {
                // NUL exists in every directory that exists: "IF EXIST C:\DOS\NUL" tests a directory.
                DosPath dir = path;
                dir.names.pop_back();
                DirEntry entry;
                condition
                    = dir.names.empty() || (m_dos.stat(dir.text(), entry) == Error::None && entry.directory);
            } else {
                FindResult found;
                std::uint32_t search = 0;
                // One match is enough, so IF EXIST *.TXT works. A name that does not parse leaves
                // the condition false, which makes IF NOT EXIST true.
                condition = m_dos.find_first(path.text(), 0, found, search) == Error::None;
            }
        }
    } else if (kind == "ERRORLEVEL") {
        std::string number = next_word(rest);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            print("Syntax error\n");
            return 1;
        }
        // A higher code also counts: with m_errorlevel at 2, IF ERRORLEVEL 1 holds. Five digits at
        // most keep stoi from overflowing.
        condition = m_errorlevel >= std::stoi(number.substr(0, 5));
    } else {
        // a==b: the two words are compared exactly; blanks may stand around the signs.
        std::string_view text = trim_left(args);
        // The comparison starts over from `args`, because next_word has already cut "a == b" at
        // its first blank. The three characters removed are the NOT.
        if (negate)
            text = trim_left(text.substr(3));
        size_t eq = text.find("==");
        // An empty left side is an error: IF %1==X without a parameter arrives as ==X. With
        // quotes, "%1"=="" becomes ""=="" and compares equal.
        if (eq == std::string_view::npos || eq == 0) {
            print("Syntax error\n");
            return 1;
        }
        std::string left(text.substr(0, eq));
        while (!left.empty() && (left.back() == ' ' || left.back() == '\t'))
            left.pop_back();
        rest = text.substr(eq + 2);
        std::string right = next_word(rest);
        condition = left == right;
    }
    rest = trim_left(rest);
    if (rest.empty()) {
        print("Syntax error\n");
        return 1;
    }
    // The command gets the same batch, so a GOTO behind the IF moves the file that is running.
    if (condition != negate)
        return execute_command(rest, batch);
    return 0;
}

int CommandInterpreter::cmd_for(std::string_view args, Batch* batch)
{
    std::string_view rest = args;
    std::string variable = next_word(rest);
    std::string in = upper(next_word(rest));
    rest = trim_left(rest);
    size_t close = rest.find(')');
    // The set must open with a parenthesis, so `close` is at least 1 and `close - 1` below cannot
    // wrap. The variable keeps its case: %f in the command is not replaced for %F.
    if (variable.size() != 2 || variable[0] != '%' || in != "IN" || rest.empty() || rest.front() != '('
        || close == std::string_view::npos) {
        print("Syntax error\n");
        return 1;
    }
    std::string_view set = rest.substr(1, close - 1);
    rest = rest.substr(close + 1);
    std::string word = upper(next_word(rest));
    rest = trim_left(rest);
    if (word != "DO" || rest.empty()) {
        print("Syntax error\n");
        return 1;
    }
    std::string command(rest);
    if (upper(trim_left(command)).starts_with("FOR ")) {
        print("FOR cannot be nested\n");
        return 1;
    }
    int status = 0;
    for (auto const& item : set_items(set)) {
        std::vector<std::string> values;
        if (has_wildcards(item)) {
            // A pattern stands for the files it matches, each with the pattern's drive
            // and directory as typed.
            size_t cut = item.find_last_of("\\:/");
            std::string prefix = cut == std::string::npos ? std::string() : item.substr(0, cut + 1);
            FindResult found;
            std::uint32_t search = 0;
            if (m_dos.find_first(item, 0, found, search) == Error::None) {
                // The matches are collected before the command runs, so a command that deletes or
                // creates files cannot disturb the search. C:\DOS\*.TXT gives values such as
                // C:\DOS\A.TXT; a pattern without a match runs nothing.
                do
                    values.push_back(prefix + found.name);
                while (m_dos.find_next(search, found) == Error::None);
            }
        } else {
            values.push_back(item);
        }
        for (auto const& value : values) {
            status = execute_command(replace_all(command, variable, value), batch);
            if (m_windows_requested || m_exit || (batch && batch->stop))
                return status;
        }
    }
    return status;
}

}
