// Tokens of resource scripts and of the headers they include.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

enum class TokenKind {
    Identifier,
    Number,
    String,
    Punct,
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    // Identifier or punctuation as written; for strings the decoded UTF-8 content.
    std::string text;
    std::int64_t value = 0;
    std::string file;
    int line = 0;
};

// Splits one logical line (comments already removed). Escapes in strings: \\ \" \n \r \t \a,
// and "" inside a string stands for one quote. A bad token is an error at file:line.
std::vector<Token> tokenize_line(std::string const& line, std::string const& file, int line_number);

}
