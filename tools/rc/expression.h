// Integer expressions with C precedence, over already macro-expanded tokens.
#pragma once

#include "tools/rc/lexer.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace rc {

class Expression {
public:
    enum class Level {
        LogicalOr,
        LogicalAnd,
        BitOr,
        BitXor,
        BitAnd,
        Equality,
        Relational,
        Shift,
        Additive,
        Multiplicative,
        Unary,
    };

    // How an identifier left after expansion is valued: #if takes 0, scripts report an error.
    using IdentifierValue = std::function<std::int64_t(Token const&)>;

    Expression(std::vector<Token> const& tokens, std::size_t& pos, IdentifierValue identifier_value);

    std::int64_t parse(Level level = Level::LogicalOr);

private:
    Token const& peek() const;
    bool accept(char const* punct);
    std::int64_t unary();
    std::int64_t primary();

    std::vector<Token> const& m_tokens;
    std::size_t& m_pos;
    IdentifierValue m_identifier_value;
};

}
