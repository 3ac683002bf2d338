// The tokenizer: identifiers, C integer literals with L and U suffixes, quoted strings and
// single-character punctuation.
#include "tools/rc/lexer.h"

#include "tools/rc/diagnostics.h"

#include <cctype>

namespace rc {

namespace {

    // Cuts a line into tokens in one pass from left to right, choosing the kind by the first
    // character: white space is skipped, then strings, identifiers and numbers are tried, and what
    // remains is punctuation. Each branch moves the shared index past what it consumed before the
    // loop goes on. Strings are decoded and numbers valued here, so later stages need not look at
    // the source text again. A malformed string or number ends the pass with an exception.
    bool is_ident_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    // The cast matters because the character functions are undefined for negative values, which
    // bytes of UTF-8 text can be where char is signed.
    bool is_ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}

std::vector<Token> tokenize_line(std::string const& line, std::string const& file, int line_number)
{
    std::vector<Token> out;
    std::size_t i = 0;
    // Stamps the position on a new token, so that later stages can report errors at its source
    // line.
    auto make = [&](TokenKind kind) {
        Token t;
        t.kind = kind;
        t.file = file;
        t.line = line_number;
        return t;
    };
    while (i < line.size()) {
        char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // Must come before the identifier test, which would take the L of L"text" as a name. The
        // prefix is dropped and leaves no trace in the token.
        if (c == '"' || (c == 'L' && i + 1 < line.size() && line[i + 1] == '"')) {
            if (c == 'L')
                ++i;
            ++i;
            Token t = make(TokenKind::String);
            for (;;) {
                if (i >= line.size())
                    fail_at(file, line_number, "string not closed before the end of the line");
                char s = line[i++];
                if (s == '"') {
                    // Because a doubled quote continues the string, "a""b" is one token holding
                    // a"b, while "a" "b" with a space gives two.
                    if (i < line.size() && line[i] == '"') {
                        t.text.push_back('"');
                        ++i;
                        continue;
                    }
                    break;
                }
                if (s == '\\') {
                    if (i >= line.size())
                        fail_at(file, line_number, "string not closed before the end of the line");
                    char e = line[i++];
                    switch (e) {
                    case '\\':
                        t.text.push_back('\\');
                        break;
                    case '"':
                        t.text.push_back('"');
                        break;
                    case 'n':
                        t.text.push_back('\n');
                        break;
                    case 'r':
                        t.text.push_back('\r');
                        break;
                    case 't':
                        t.text.push_back('\t');
                        break;
                    case 'a':
                        t.text.push_back('\a');
                        break;
                    // Unknown escapes are refused instead of being passed through, so a single
                    // backslash in a path such as "C:\dir" is reported.
                    default:
                        fail_at(file, line_number,
                            std::string("unknown escape \\") + e
                                + " in a string; write \\\\ for a backslash");
                    }
                    continue;
                }
                // Other bytes are copied unchanged, which keeps multi-byte UTF-8 characters whole.
                t.text.push_back(s);
            }
            out.push_back(std::move(t));
            continue;
        }
        if (is_ident_start(c)) {
            Token t = make(TokenKind::Identifier);
            while (i < line.size() && is_ident_char(line[i]))
                t.text.push_back(line[i++]);
            out.push_back(std::move(t));
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            Token t = make(TokenKind::Number);
            std::size_t start = i;
            int base = 10;
            if (c == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
                base = 16;
                i += 2;
            }
            std::int64_t value = 0;
            int digits = 0;
            while (i < line.size()) {
                char d = line[i];
                int v;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (base == 16 && std::isxdigit(static_cast<unsigned char>(d)))
                    v = std::tolower(static_cast<unsigned char>(d)) - 'a' + 10;
                else
                    break;
                value = value * base + v;
                // Testing after each digit keeps the value within 32 bits before the next
                // multiplication, so the 64-bit sum cannot overflow however long the literal is.
                if (value > 0xFFFFFFFFLL)
                    fail_at(file, line_number,
                        "number " + line.substr(start, i - start + 1) + "... is too large");
                ++digits;
                ++i;
            }
            // Suffix letters are skipped in any number and order and do not affect the value.
            while (i < line.size() && (line[i] == 'L' || line[i] == 'l' || line[i] == 'U' || line[i] == 'u'))
                ++i;
            // Rejects a bare 0x, which has no digits, and literals that run into a name, such as
            // 12ab.
            if (digits == 0 || (i < line.size() && is_ident_char(line[i])))
                fail_at(file, line_number, "malformed number " + line.substr(start, i - start + 1));
            // The text keeps prefix and suffix as written: 0x10L has that text and the value 16. A
            // minus sign is a separate token, so the value is not negative.
            t.text = line.substr(start, i - start);
            t.value = value;
            out.push_back(std::move(t));
            continue;
        }
        Token t = make(TokenKind::Punct);
        // Two-character operators of #if expressions.
        static char const* const pairs[] = { "<<", ">>", "<=", ">=", "==", "!=", "&&", "||" };
        for (auto const* p : pairs) {
            // At the last character compare() sees just one character, so no pair matches and
            // nothing is read past the end.
            if (line.compare(i, 2, p) == 0) {
                t.text = p;
                break;
            }
        }
        if (t.text.empty())
            t.text = std::string(1, c);
        // Advances by one or two characters, depending on whether a pair matched.
        i += t.text.size();
        out.push_back(std::move(t));
    }
    return out;
}

}
