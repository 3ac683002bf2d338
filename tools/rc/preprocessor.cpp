// Reads files as logical lines (backslash continuations joined, comments removed), runs the
// directives and expands object-like macros in the script's tokens.
#include "tools/rc/preprocessor.h"

#include "tools/rc/diagnostics.h"
#include "tools/rc/expression.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace rc {

namespace fs = std::filesystem;

namespace {

    constexpr int MaxIncludeDepth = 32;

    // Decides whether a file is read as a header, whose directives run but whose other lines
    // process() drops. The extension is compared in lower case, so IDS.H is a header; .c counts
    // too, and a name ending in .rc is a script.
    bool is_header_path(std::string const& path)
    {
        auto ext = fs::path(path).extension().string();
        for (auto& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return ext == ".h" || ext == ".hh" || ext == ".hpp" || ext == ".c";
    }

    struct LogicalLine {
        std::string text;
        int line;
    };

    // Removes // and /* */ comments outside strings; a block comment may span lines.
    std::vector<LogicalLine> read_lines(std::string const& content)
    {
        std::vector<LogicalLine> out;
        std::istringstream in(content);
        std::string raw;
        int number = 0;
        bool in_block = false;
        std::string pending;
        int pending_line = 0;
        while (std::getline(in, raw)) {
            ++number;
            // Files are opened in binary mode, so a CR LF ending leaves the CR here. It has to go
            // before the continuation test below, which expects the backslash to be the last
            // character.
            if (!raw.empty() && raw.back() == '\r')
                raw.pop_back();
            std::string clean;
            bool in_string = false;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                char c = raw[i];
                if (in_block) {
                    if (c == '*' && i + 1 < raw.size() && raw[i + 1] == '/') {
                        in_block = false;
                        ++i;
                        clean.push_back(' ');
                    }
                    continue;
                }
                if (in_string) {
                    clean.push_back(c);
                    // An escaped character is copied together with its backslash, so \" does not
                    // end the string and a // after it is still text.
                    if (c == '\\' && i + 1 < raw.size())
                        clean.push_back(raw[++i]);
                    else if (c == '"')
                        in_string = false;
                    continue;
                }
                if (c == '"') {
                    in_string = true;
                    clean.push_back(c);
                } else if (c == '/' && i + 1 < raw.size() && raw[i + 1] == '/') {
                    break;
                } else if (c == '/' && i + 1 < raw.size() && raw[i + 1] == '*') {
                    in_block = true;
                    ++i;
                } else {
                    clean.push_back(c);
                }
            }
            if (pending.empty())
                pending_line = number;
            // Tested after comments are removed, so a backslash at the end of a // comment does
            // not join the next line.
            if (!clean.empty() && clean.back() == '\\') {
                clean.pop_back();
                pending += clean;
                continue;
            }
            pending += clean;
            out.push_back({ pending, pending_line });
            pending.clear();
        }
        // The last line of the file ended in a backslash; what was gathered is still delivered.
        if (!pending.empty())
            out.push_back({ pending, pending_line });
        return out;
    }

    std::string trim(std::string const& s)
    {
        auto b = s.find_first_not_of(" \t");
        if (b == std::string::npos)
            return {};
        auto e = s.find_last_not_of(" \t");
        return s.substr(b, e - b + 1);
    }

}

Preprocessor::Preprocessor(std::vector<std::string> include_dirs)
    : m_include_dirs(std::move(include_dirs))
{
}

void Preprocessor::run(std::string const& path) { process(path, is_header_path(path), 0); }

// The innermost conditional is enough, because its active flag already includes the state of the
// region around it.
bool Preprocessor::active(std::vector<Conditional> const& conditionals) const
{
    return conditionals.empty() || conditionals.back().active;
}

// Reads one file and, through directive(), calls itself for an #include. The included tokens
// therefore land in m_tokens at the place of the #include, and macros defined there are known to
// the lines that follow. The order of lines matters: a macro is looked up when a line is reached,
// not when the file ends.
void Preprocessor::process(std::string const& path, bool header, int depth)
{
    // Different spellings of one path must match in m_once, so the canonical form is the key
    // there. Messages and quoted includes keep using the path as given.
    std::string canonical = fs::weakly_canonical(fs::path(path)).string();
    if (m_once.count(canonical))
        return;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw CompileError(path + ": cannot be read");
    std::ostringstream content;
    content << in.rdbuf();
    m_files_read.push_back(path);

    // Kept per file, so an #endif cannot close an #if opened in the including file.
    std::vector<Conditional> conditionals;
    for (auto const& line : read_lines(content.str())) {
        std::string text = trim(line.text);
        // Directives are passed on in inactive regions too, since directive() has to follow the
        // nesting of #if and #endif there.
        if (!text.empty() && text[0] == '#') {
            directive(trim(text.substr(1)), path, line.line, header, depth, conditionals);
            if (text.rfind("#pragma", 0) == 0 && trim(text.substr(7)) == "once")
                m_once.insert(canonical);
            continue;
        }
        if (header || !active(conditionals) || text.empty())
            continue;
        for (auto const& token : tokenize_line(line.text, path, line.line)) {
            std::set<std::string> expanding;
            expand(token, m_tokens, expanding, path, line.line);
        }
    }
    if (!conditionals.empty())
        fail_at(path, conditionals.back().line, "#if without #endif");
}

// Replaces a macro by its body, recursively, and appends the result to out. expanding holds the
// names being replaced at the moment; such a name is copied unchanged, which ends cycles. With A
// defined as B and B as A, the token A goes to B, then to A again, and A is output as an
// identifier.
void Preprocessor::expand(Token const& token, std::vector<Token>& out, std::set<std::string>& expanding,
    std::string const& file, int line) const
{
    if (token.kind == TokenKind::Identifier) {
        auto it = m_macros.find(token.text);
        if (it != m_macros.end() && !expanding.count(token.text)) {
            if (it->second.function_like)
                fail_at(
                    file, line, token.text + " is a macro with arguments, which resource scripts cannot use");
            if (!it->second.usable)
                fail_at(file, line,
                    "the definition of " + token.text + " is not a value resource scripts can use");
            expanding.insert(token.text);
            for (auto const& t : it->second.body)
                expand(t, out, expanding, file, line);
            // Removed again so that the name can be replaced a second time beside this use: in a
            // body "ONE | ONE" both are expanded.
            expanding.erase(token.text);
            return;
        }
    }
    // The token takes the place where the macro was used, not where it was defined, so messages
    // point into the script and icon paths are resolved from it.
    Token t = token;
    t.file = file;
    t.line = line;
    out.push_back(std::move(t));
}

std::vector<Token> Preprocessor::expand_all(std::vector<Token> const& tokens) const
{
    std::vector<Token> out;
    for (auto const& t : tokens) {
        std::set<std::string> expanding;
        expand(t, out, expanding, t.file, t.line);
    }
    return out;
}

// Works in three passes: defined is answered, macros are expanded, and the result is parsed as an
// expression. With A undefined and B defined as 3, "defined(A) || B > 2" becomes "0 || 3 > 2",
// which is true.
bool Preprocessor::evaluate_condition(std::vector<Token> tokens, std::string const& file, int line) const
{
    // defined X and defined(X) are decided before expansion.
    std::vector<Token> resolved;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Identifier && tokens[i].text == "defined") {
            std::size_t j = i + 1;
            bool paren = j < tokens.size() && tokens[j].text == "(";
            if (paren)
                ++j;
            if (j >= tokens.size() || tokens[j].kind != TokenKind::Identifier)
                fail_at(file, line, "defined needs a name");
            Token value = tokens[j];
            value.kind = TokenKind::Number;
            // Only presence counts here, so a macro with arguments or with an unusable body is
            // still defined.
            value.value = m_macros.count(tokens[j].text) ? 1 : 0;
            resolved.push_back(value);
            i = j;
            if (paren) {
                if (i + 1 >= tokens.size() || tokens[i + 1].text != ")")
                    fail_at(file, line, "missing ) after defined");
                ++i;
            }
            continue;
        }
        resolved.push_back(tokens[i]);
    }
    std::vector<Token> expanded;
    for (auto const& t : resolved) {
        // expand() would fail on these macros; in a condition they count as 0, like names that are
        // not defined.
        auto it = m_macros.find(t.text);
        if (t.kind == TokenKind::Identifier && it != m_macros.end()
            && (it->second.function_like || !it->second.usable)) {
            Token zero = t;
            zero.kind = TokenKind::Number;
            zero.value = 0;
            expanded.push_back(zero);
            continue;
        }
        std::set<std::string> expanding;
        expand(t, expanded, expanding, file, line);
    }
    std::size_t pos = 0;
    Expression e(expanded, pos, [](Token const&) { return std::int64_t { 0 }; });
    std::int64_t v = e.parse();
    if (pos != expanded.size())
        fail_at(file, line, "unexpected '" + expanded[pos].text + "' in #if");
    return v != 0;
}

// A quoted name is looked for beside the including file first, then in the include directories in
// their order; the first regular file wins. An empty result means not found and leaves the
// decision to the caller, which treats headers and scripts differently.
std::string Preprocessor::resolve_include(std::string const& name, bool quoted, std::string const& from) const
{
    std::vector<fs::path> candidates;
    if (quoted)
        candidates.push_back(fs::path(from).parent_path() / name);
    for (auto const& dir : m_include_dirs)
        candidates.push_back(fs::path(dir) / name);
    for (auto const& c : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(c, ec))
            return c.string();
    }
    return {};
}

void Preprocessor::directive(std::string const& text, std::string const& file, int line, bool header,
    int depth, std::vector<Conditional>& conditionals)
{
    std::size_t name_end = 0;
    while (name_end < text.size() && std::isalpha(static_cast<unsigned char>(text[name_end])))
        ++name_end;
    std::string name = text.substr(0, name_end);
    std::string rest = trim(text.substr(name_end));
    bool on = active(conditionals);

    // Headers written for the C++ build may hold lines this reader cannot tokenize; inside
    // a header such a directive is passed over rather than failing the build.
    auto tokens_of = [&](std::string const& s) {
        try {
            return tokenize_line(s, file, line);
        } catch (CompileError const&) {
            if (!header)
                throw;
            return std::vector<Token> {};
        }
    };

    if (name == "if" || name == "ifdef" || name == "ifndef") {
        bool value = false;
        // Inside an inactive region the condition is not evaluated, so it cannot fail there.
        if (on) {
            if (name == "if") {
                try {
                    value = evaluate_condition(tokenize_line(rest, file, line), file, line);
                } catch (CompileError const&) {
                    if (!header)
                        throw;
                }
            } else {
                auto t = tokens_of(rest);
                if (t.empty() || t[0].kind != TokenKind::Identifier)
                    fail_at(file, line, "#" + name + " needs a name");
                value = m_macros.count(t[0].text) == (name == "ifdef" ? 1u : 0u);
            }
        }
        // Inside an inactive region parent_active is stored as false, so no later #elif or #else
        // of this group can switch output on.
        conditionals.push_back({ on, value, on && value, line });
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        if (conditionals.empty())
            fail_at(file, line, "#" + name + " without #if");
        auto& c = conditionals.back();
        if (name == "endif") {
            conditionals.pop_back();
        } else if (name == "else") {
            // Marking the group as taken keeps a later #elif or #else inactive.
            c.active = c.parent_active && !c.taken;
            c.taken = true;
        } else {
            bool value = false;
            if (c.parent_active && !c.taken) {
                try {
                    value = evaluate_condition(tokenize_line(rest, file, line), file, line);
                } catch (CompileError const&) {
                    if (!header)
                        throw;
                }
            }
            c.active = c.parent_active && !c.taken && value;
            c.taken = c.taken || value;
        }
        return;
    }
    if (!on)
        return;
    if (name == "define") {
        std::size_t i = 0;
        while (i < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[i])) || rest[i] == '_'))
            ++i;
        std::string macro = rest.substr(0, i);
        if (macro.empty() || std::isdigit(static_cast<unsigned char>(macro[0])))
            fail_at(file, line, "#define needs a name");
        Macro m;
        // Only a parenthesis directly after the name makes a macro with arguments: ID(x) has them,
        // while ID (5) has the body "(5)".
        if (i < rest.size() && rest[i] == '(') {
            m.function_like = true;
        } else {
            try {
                m.body = tokenize_line(rest.substr(i), file, line);
            } catch (CompileError const&) {
                if (!header)
                    throw;
                // The name is still entered, so #ifdef sees it; it becomes an error only when a
                // script uses it.
                m.usable = false;
            }
        }
        m_macros[macro] = std::move(m);
        return;
    }
    if (name == "undef") {
        auto t = tokens_of(rest);
        if (!t.empty())
            m_macros.erase(t[0].text);
        return;
    }
    if (name == "include") {
        if (depth >= MaxIncludeDepth)
            fail_at(file, line, "#include nested too deeply (is a file including itself?)");
        bool quoted = !rest.empty() && rest[0] == '"';
        bool angled = !rest.empty() && rest[0] == '<';
        auto close = quoted ? rest.find('"', 1) : rest.find('>', 1);
        if ((!quoted && !angled) || close == std::string::npos)
            fail_at(file, line, "#include needs \"file\" or <file>");
        std::string target = rest.substr(1, close - 1);
        std::string found = resolve_include(target, quoted, file);
        if (found.empty()) {
            // Headers of the C++ build name the host's library headers; those hold no ids.
            if (header)
                return;
            fail_at(file, line, "cannot find the included file " + target);
        }
        // The found file's own extension decides how it is read; the mode of the including file is
        // not inherited.
        process(found, is_header_path(found), depth + 1);
        return;
    }
    if (name == "error") {
        fail_at(file, line, "#error " + rest);
    }
    if (name == "pragma" || name == "line" || name.empty())
        return;
    if (!header)
        fail_at(file, line, "unknown directive #" + name);
}

}
