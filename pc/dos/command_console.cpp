// COMMAND.COM's console commands and its prompt: VER, VOL, DATE and TIME over the virtual
// clock, PAUSE, MORE as a filter, and the interactive loop that reads typed lines.
// FIXME: DATE and TIME set the interpreter's clock only; the next command starts from the
// machine's power-on date again (the CMOS models no real-time clock).
#include "pc/dos/command_batch.h"
#include "pc/dos/command_text.h"

#include <cstdio>

namespace pc::dos {

namespace {

    constexpr std::uint64_t MsPerDay = 86'400'000;

    // Days since 1 January 1980 of a date of the Gregorian calendar, and back.
    std::int64_t days_from_date(int year, unsigned month, unsigned day)
    {
        // Years are counted from March, so January and February belong to the year before and the
        // leap day falls at a year's end, where it shifts no later month. For 1 January 1980 this
        // gives year 1979, era 4, yoe 379, doy 306 and doe 138732; 4 * 146097 + 138732 - 719468 -
        // 3652 is 0.
        year -= month <= 2;
        std::int64_t era = (year >= 0 ? year : year - 399) / 400;
        unsigned yoe = static_cast<unsigned>(year - era * 400);
        unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
        unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + static_cast<std::int64_t>(doe) - 719468 - 3652;
    }

    // The inverse of days_from_date, through the same 400-year eras of 146097 days and years that
    // begin in March. Day 0 becomes 723120, which gives era 4, yoe 379, doy 306 and mp 10, and so
    // 1 January 1980.
    void date_from_days(std::int64_t days, int& year, unsigned& month, unsigned& day)
    {
        days += 719468 + 3652;
        std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
        unsigned doe = static_cast<unsigned>(days - era * 146097);
        // The three terms take out the leap days, so that the division by 365 cannot run into the
        // next year near a year's end.
        unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        unsigned mp = (5 * doy + 2) / 153;
        day = doy - (153 * mp + 2) / 5 + 1;
        month = mp < 10 ? mp + 3 : mp - 9;
        year = static_cast<int>(yoe) + static_cast<int>(era) * 400 + (month <= 2);
    }

    // The machine is powered on at 8 o'clock on 6 April 1992.
    std::uint64_t power_on_ms()
    {
        return static_cast<std::uint64_t>(days_from_date(1992, 4, 6)) * MsPerDay + 8ull * 3'600'000;
    }

    // Numbers separated by one of `separators`; false for anything else.
    bool split_numbers(std::string_view text, char const* separators, std::vector<unsigned>& out)
    {
        out.clear();
        std::string digits;
        for (char c : text) {
            if (c >= '0' && c <= '9') {
                // Four digits at most keep stoi in range and fit the longest year.
                if (digits.size() >= 4)
                    return false;
                // A separator needs digits before it, and the text must end in a digit: "4-6-92"
                // gives 4, 6 and 92, while "4--6", "4-6-" and text with a blank in it fail.
                digits += c;
            } else if (std::string_view(separators).find(c) != std::string_view::npos && !digits.empty()) {
                out.push_back(static_cast<unsigned>(std::stoi(digits)));
                digits.clear();
            } else {
                return false;
            }
        }
        if (digits.empty())
            return false;
        out.push_back(static_cast<unsigned>(std::stoi(digits)));
        return true;
    }

    // "MM-DD-YY" or "MM-DD-YYYY" (with -, / or .): the day in days since 1980, or -1.
    std::int64_t parse_date(std::string_view text)
    {
        std::vector<unsigned> n;
        if (!split_numbers(text, "-/.", n) || n.size() != 3)
            return -1;
        // Two-digit years from 80 to 99 fall in the 1900s and lower ones in the 2000s: 92 is 1992
        // and 05 is 2005.
        unsigned year = n[2] < 80 ? n[2] + 2000 : n[2] < 100 ? n[2] + 1900 : n[2];
        static constexpr unsigned month_days[] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
        if (year < 1980 || year > 2099 || n[0] < 1 || n[0] > 12 || n[1] < 1 || n[1] > month_days[n[0] - 1])
            return -1;
        // Division by 4 is enough between 1980 and 2099, since 2000 is a leap year and 2100 is out
        // of range. The table gives February 29 days, so the day is checked against the leap year
        // here.
        bool leap = year % 4 == 0;
        if (n[0] == 2 && n[1] == 29 && !leap)
            return -1;
        return days_from_date(static_cast<int>(year), n[0], n[1]);
    }

    // "HH:MM[:SS[.CC]]" with an optional a or p: milliseconds into the day, or -1.
    std::int64_t parse_time(std::string_view text)
    {
        // 0 is a 24-hour time, 1 is a.m. and 2 is p.m. The letter comes off first because
        // split_numbers accepts digits and separators alone.
        int half = 0;
        if (!text.empty() && (upper_char(text.back()) == 'A' || upper_char(text.back()) == 'P')) {
            half = upper_char(text.back()) == 'A' ? 1 : 2;
            text.remove_suffix(1);
        }
        std::vector<unsigned> n;
        if (!split_numbers(text, ":.", n) || n.empty() || n.size() > 4)
            return -1;
        // Parts left out count as zero, so "8" is 8:00:00.00.
        n.resize(4, 0);
        unsigned hour = n[0];
        if (half) {
            if (hour < 1 || hour > 12)
                return -1;
            // The remainder turns hour 12 into 0 before the half day is added: 12:30a is 00:30,
            // 12:30p stays 12:30 and 1:30p is 13:30, or 48,600,000 ms.
            hour = hour % 12 + (half == 2 ? 12 : 0);
        }
        if (hour > 23 || n[1] > 59 || n[2] > 59 || n[3] > 99)
            return -1;
        return ((static_cast<std::int64_t>(hour) * 60 + n[1]) * 60 + n[2]) * 1000 + n[3] * 10;
    }

}

std::string version_text() { return "MS-DOS Version 6.22"; }

std::string date_text(std::uint64_t ms)
{
    // Day 0, 1 January 1980, was a Tuesday, so the table starts there. The power-on date is day
    // 4479, and 4479 % 7 is 6, a Monday.
    static constexpr char const* names[] = { "Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "Mon" };
    std::int64_t days = static_cast<std::int64_t>(ms / MsPerDay);
    int year;
    unsigned month, day;
    date_from_days(days, year, month, day);
    char text[32];
    std::snprintf(text, sizeof text, "%s %02u-%02u-%04d", names[days % 7], month, day, year);
    return text;
}

std::string time_text(std::uint64_t ms)
{
    std::uint64_t in_day = ms % MsPerDay;
    unsigned hour = static_cast<unsigned>(in_day / 3'600'000);
    unsigned minute = static_cast<unsigned>(in_day / 60'000 % 60);
    unsigned second = static_cast<unsigned>(in_day / 1000 % 60);
    unsigned hundredths = static_cast<unsigned>(in_day / 10 % 100);
    char half = hour >= 12 ? 'p' : 'a';
    // Hours 0 and 12 both show as 12, told apart by the letter: midnight is 12:00:00.00a and noon
    // 12:00:00.00p.
    hour = hour % 12 == 0 ? 12 : hour % 12;
    char text[32];
    std::snprintf(text, sizeof text, "%2u:%02u:%02u.%02u%c", hour, minute, second, hundredths, half);
    return text;
}

std::uint64_t CommandInterpreter::clock_now_ms() const
{
    // The sum is signed because setting an earlier date makes the offset negative. A result before
    // 1980 is held at 0, as date_text and time_text take unsigned times.
    std::int64_t now = static_cast<std::int64_t>(power_on_ms() + m_clock->now_ms()) + m_clock_offset_ms;
    return now < 0 ? 0 : static_cast<std::uint64_t>(now);
}

std::optional<DosKey> CommandInterpreter::wait_key()
{
    // Redirected input comes before the keyboard and gives one character per key. Once it is used
    // up the result is empty, and the keyboard is not asked instead.
    if (m_input) {
        if (m_input->empty())
            return std::nullopt;
        char c = m_input->front();
        m_input->erase(0, 1);
        return DosKey { c == '\r' || c == '\n' ? DosKey::Kind::Enter : DosKey::Kind::Char, c };
    }
    if (!m_keys)
        return std::nullopt;
    // The question waiting for the key stays on the screen's last row while it waits.
    std::string row = m_output ? std::string() : m_pending;
    m_keys->show_edit(row, row.size());
    return m_keys->read_key();
}

std::optional<std::string> CommandInterpreter::take_input()
{
    if (!m_input)
        return std::nullopt;
    std::string text;
    // The swap leaves an empty string rather than no input, so a later wait_key or read_answer
    // finds the input used up and does not turn to the keyboard.
    text.swap(*m_input);
    return text;
}

// A line answered to a question (DATE, TIME), typed with the editing keys; empty when
// nobody can answer.
std::string CommandInterpreter::read_answer(std::string const& question)
{
    print(question);
    std::string answer;
    if (m_input) {
        size_t end = m_input->find_first_of("\r\n");
        answer = m_input->substr(0, end);
        // The line end is removed with the answer, and a line feed after it too, so that CR LF
        // does not leave an empty answer for the next question.
        m_input->erase(0, end == std::string::npos ? m_input->size() : end + 1);
        if (!m_input->empty() && m_input->front() == '\n')
            m_input->erase(0, 1);
    } else if (m_keys) {
        LineEditor editor;
        editor.start();
        m_keys->show_edit(m_pending, m_pending.size());
        // The end of the keys and a result other than Editing both end the loop; the answer is
        // what the editor then holds.
        while (auto key = m_keys->read_key()) {
            auto r = editor.key(*key);
            if (r != LineEditor::Result::Editing)
                break;
            m_keys->show_edit(m_pending + editor.text(), m_pending.size() + editor.cursor());
        }
        answer = editor.text();
    }
    print(answer + "\n");
    return answer;
}

int CommandInterpreter::cmd_ver()
{
    print("\n" + version_text() + "\n\n");
    return 0;
}

int CommandInterpreter::cmd_vol(std::string_view args)
{
    std::string word(trim_left(args));
    char letter = m_process.drive;
    if (!word.empty()) {
        if (word.size() != 2 || word[1] != ':') {
            print("Invalid drive\n");
            return 1;
        }
        letter = upper_char(word[0]);
    }
    // A letter without a drive and a drive without a disk are told apart, each with its own
    // message.
    Drive* drive = m_dos.drive(letter);
    if (!drive) {
        print("Invalid drive\n");
        return 1;
    }
    if (!drive->has_disk()) {
        print(error_text(Error::NotReady, std::string(1, letter) + ":"));
        return 1;
    }
    print(std::string("\n Volume in drive ") + letter + " has no label\n\n");
    return 0;
}

int CommandInterpreter::cmd_date(std::string_view args)
{
    std::string text(trim_left(args));
    if (text.empty()) {
        print("Current date is " + date_text(clock_now_ms()) + "\n");
        text = read_answer("Enter new date (mm-dd-yy): ");
    }
    // An empty answer leaves the clock as it is and counts as success. Redirected input that holds
    // only bad dates ends here too, once it runs out and read_answer returns nothing.
    while (!text.empty()) {
        std::int64_t day = parse_date(text);
        if (day >= 0) {
            std::int64_t now = static_cast<std::int64_t>(clock_now_ms());
            // The offset changes by whole days and the time of day is kept. At 8:00 on day 4479,
            // entering 4-7-92, day 4480, adds 86,400,000 ms.
            m_clock_offset_ms += day * static_cast<std::int64_t>(MsPerDay)
                + now % static_cast<std::int64_t>(MsPerDay) - now;
            return 0;
        }
        print("Invalid date\n");
        // Without anyone to ask again, a bad date on the command line is left at that.
        if (!m_keys && !m_input)
            return 1;
        text = read_answer("Enter new date (mm-dd-yy): ");
    }
    return 0;
}

int CommandInterpreter::cmd_time(std::string_view args)
{
    std::string text(trim_left(args));
    if (text.empty()) {
        print("Current time is " + time_text(clock_now_ms()) + "\n");
        text = read_answer("Enter new time: ");
    }
    while (!text.empty()) {
        std::int64_t ms = parse_time(text);
        if (ms >= 0) {
            std::int64_t now = static_cast<std::int64_t>(clock_now_ms());
            // The offset changes by the difference within the day, so the date stays. At 8:00,
            // entering 1:30p adds 48,600,000 - 28,800,000 = 19,800,000 ms.
            m_clock_offset_ms += ms - now % static_cast<std::int64_t>(MsPerDay);
            return 0;
        }
        print("Invalid time\n");
        if (!m_keys && !m_input)
            return 1;
        text = read_answer("Enter new time: ");
    }
    return 0;
}

int CommandInterpreter::cmd_pause()
{
    print("Press any key to continue . . .");
    auto key = wait_key();
    // Ctrl+C answers PAUSE too: in a batch file the next line asks whether to end the job.
    if (key && key->kind == DosKey::Kind::Break) {
        print("^C\n");
        // break_requested finds this flag before the next batch line and asks without printing ^C
        // again.
        m_break_waiting = true;
        return 0;
    }
    print("\n");
    return 0;
}

// MORE shows its input a screen at a time: 24 lines, then a prompt that waits for a key.
int CommandInterpreter::cmd_more()
{
    auto input = take_input();
    if (!input)
        return 0;
    std::string text = *input;
    if (size_t eof = text.find('\x1A'); eof != std::string::npos)
        text.resize(eof);
    int lines = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        print(line + "\n");
        // The count restarts after each prompt, and no prompt follows the last line: a text of
        // exactly 24 lines is shown without one.
        if (++lines == 24 && pos < text.size()) {
            lines = 0;
            print("-- More --");
            auto key = wait_key();
            print("\n");
            if (key && key->kind == DosKey::Kind::Break)
                break;
        }
    }
    return 0;
}

int CommandInterpreter::run_interactive(KeySource& keys)
{
    ProcessScope scope(m_dos, m_process);
    // The previous key source is put back at the end, because `keys` belongs to the caller and may
    // not outlive this call.
    KeySource* saved = m_keys;
    m_keys = &keys;
    m_exit = false;
    LineEditor editor;
    int status = 0;
    bool first = true;
    while (!m_exit && !m_windows_requested) {
        std::string shown = m_echo ? prompt() : std::string();
        // COMMAND.COM leaves a blank line between a command's output and the next prompt.
        if (!first && m_echo)
            print("\n");
        first = false;
        std::string row = shown;
        // A prompt may span several rows. The upper ones are printed once, and the last becomes
        // `row`, which is shown again with the typed text after each key.
        if (size_t cut = shown.rfind('\n'); cut != std::string::npos) {
            print(shown.substr(0, cut + 1));
            row = shown.substr(cut + 1);
        }
        editor.start();
        keys.show_edit(row, row.size());
        bool ended = false;
        bool cancelled = false;
        for (;;) {
            auto key = keys.read_key();
            if (!key) {
                // When the keys end in the middle of a line, the text typed so far still runs once
                // before the loop is left; an empty line just ends it.
                ended = true;
                break;
            }
            auto result = editor.key(*key);
            if (result == LineEditor::Result::Done)
                break;
            if (result == LineEditor::Result::Cancelled) {
                cancelled = true;
                break;
            }
            keys.show_edit(row + editor.text(), row.size() + editor.cursor());
        }
        if (cancelled) {
            // Until now the row has gone to show_edit alone, so it is printed here with its text.
            // The line is not run, and `status` keeps its value.
            print(row + editor.text() + "^C\n");
            continue;
        }
        if (ended && editor.text().empty())
            break;
        print(row + editor.text() + "\n");
        // There is no batch at the prompt, which makes cmd_goto and cmd_shift do nothing.
        status = execute(editor.text(), nullptr);
        // A Ctrl+C given to a PAUSE typed at the prompt has no batch to end; left set, it would
        // raise the question at the first line of the next batch file.
        m_break_waiting = false;
        flush();
        if (ended)
            break;
    }
    m_keys = saved;
    return status;
}

}
