// Parser of Program Manager's DDE command strings.
#include "win16/progman/dde_commands.h"

#include "win16/kernel/code_page.h"

namespace win16::progman {

namespace {

    // Parses by recursive descent with one character of lookahead. parse_dde_commands handles
    // brackets, names and commas, parse_argument handles one argument, and both share a Scanner
    // that holds the position in the text. The result is all or nothing: the first malformed piece
    // discards the commands already parsed, so the server runs no part of a garbled string.
    // Characters of arguments are taken whole, so the code page decides which bytes can count as
    // punctuation.
    bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool is_name_char(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    }

    class Scanner {
    public:
        Scanner(std::string_view text, int code_page)
            : m_text(text)
            , m_code_page(code_page)
        {
        }

        bool at_end() const { return m_pos >= m_text.size(); }
        char peek() const { return at_end() ? '\0' : m_text[m_pos]; }
        void skip_blanks()
        {
            while (!at_end() && is_blank(peek()))
                ++m_pos;
        }
        bool take(char c)
        {
            // The end test matters because peek gives '\0' at the end, which would otherwise match
            // a request for '\0'.
            if (peek() != c || at_end())
                return false;
            ++m_pos;
            return true;
        }
        // Appends one character, both bytes of a double-byte one; false when a lead byte has
        // no trail byte.
        bool take_char_into(std::string& out)
        {
            // Needs at least one character left, which callers check first. The cast keeps bytes
            // from 0x80 up positive for the lead byte test.
            auto b = static_cast<unsigned char>(m_text[m_pos]);
            out.push_back(m_text[m_pos++]);
            if (is_lead_byte(m_code_page, b)) {
                if (at_end())
                    return false;
                out.push_back(m_text[m_pos++]);
            }
            return true;
        }
        std::string take_name()
        {
            std::string name;
            while (!at_end() && is_name_char(peek()))
                name.push_back(m_text[m_pos++]);
            return name;
        }

    private:
        // A view, so the caller's text must outlive the scanner.
        std::string_view m_text;
        int m_code_page;
        size_t m_pos = 0;
    };

    std::string trim_trailing_blanks(std::string s)
    {
        while (!s.empty() && is_blank(s.back()))
            s.pop_back();
        return s;
    }

    // One argument up to (not including) the ',' or ')' that ends it.
    std::optional<std::string> parse_argument(Scanner& in)
    {
        in.skip_blanks();
        std::string arg;
        // Quoted text is kept untrimmed, and there is no escape for a quote: the next one ends the
        // argument.
        if (in.take('"')) {
            while (!in.at_end() && in.peek() != '"') {
                if (!in.take_char_into(arg))
                    return std::nullopt;
            }
            if (!in.take('"'))
                return std::nullopt;
            in.skip_blanks();
            // Only blanks may follow the closing quote, so "a"b is refused. The end of the text
            // fails here as well, since peek then gives '\0'.
            if (in.peek() != ',' && in.peek() != ')')
                return std::nullopt;
            return arg;
        }
        // Blanks inside a bare argument stay: ( My Tools ,1) gives "My Tools" and "1". Running out
        // of text is not an error here; the caller then finds neither ',' nor ')' and refuses the
        // string.
        while (!in.at_end() && in.peek() != ',' && in.peek() != ')') {
            // A bracket or quote inside a bare argument means the string is garbled.
            if (in.peek() == '[' || in.peek() == ']' || in.peek() == '"' || in.peek() == '(')
                return std::nullopt;
            if (!in.take_char_into(arg))
                return std::nullopt;
        }
        return trim_trailing_blanks(std::move(arg));
    }

}

std::optional<std::vector<DdeCommand>> parse_dde_commands(std::string_view text, int code_page)
{
    Scanner in(text, code_page);
    std::vector<DdeCommand> commands;
    for (;;) {
        in.skip_blanks();
        if (in.at_end())
            return commands;
        if (!in.take('['))
            return std::nullopt;
        in.skip_blanks();
        DdeCommand command;
        command.name = in.take_name();
        // Refuses "[]" and "[(x)]".
        if (command.name.empty())
            return std::nullopt;
        in.skip_blanks();
        // Parentheses are optional: "[Name]" gives a command without arguments.
        if (in.take('(')) {
            for (;;) {
                auto arg = parse_argument(in);
                if (!arg)
                    return std::nullopt;
                command.args.push_back(std::move(*arg));
                // A comma promises another argument, so "(a,)" gives "a" and an empty one.
                if (in.take(','))
                    continue;
                if (in.take(')'))
                    break;
                return std::nullopt;
            }
            // "Cmd()" has no arguments rather than one empty one.
            if (command.args.size() == 1 && command.args[0].empty())
                command.args.clear();
            in.skip_blanks();
        }
        // Also catches a name of two words: in "[Show Group]" the name ends at the blank and 'G'
        // is not a bracket.
        if (!in.take(']'))
            return std::nullopt;
        commands.push_back(std::move(command));
    }
}

}
