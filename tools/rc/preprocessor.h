// The preprocessor of resource scripts: #include, #define, #undef, conditionals, #error and
// #pragma once. Headers (.h) contribute only their directives, so the programs' C headers
// with their #define'd ids can be included as they are.
#pragma once

#include "tools/rc/lexer.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace rc {

class Preprocessor {
public:
    explicit Preprocessor(std::vector<std::string> include_dirs);

    // Appends the expanded tokens of a script to tokens().
    void run(std::string const& path);

    std::vector<Token> const& tokens() const { return m_tokens; }
    std::vector<std::string> const& files_read() const { return m_files_read; }

private:
    struct Macro {
        std::vector<Token> body;
        bool function_like = false;
        bool usable = true;
    };
    struct Conditional {
        bool parent_active;
        bool taken;
        bool active;
        int line;
    };

    void process(std::string const& path, bool header, int depth);
    void directive(std::string const& text, std::string const& file, int line, bool header, int depth,
        std::vector<Conditional>& conditionals);
    bool active(std::vector<Conditional> const& conditionals) const;
    void expand(Token const& token, std::vector<Token>& out, std::set<std::string>& expanding,
        std::string const& file, int line) const;
    std::vector<Token> expand_all(std::vector<Token> const& tokens) const;
    bool evaluate_condition(std::vector<Token> tokens, std::string const& file, int line) const;
    std::string resolve_include(std::string const& name, bool quoted, std::string const& from) const;

    std::vector<std::string> m_include_dirs;
    std::map<std::string, Macro> m_macros;
    std::set<std::string> m_once;
    std::vector<Token> m_tokens;
    std::vector<std::string> m_files_read;
};

}
