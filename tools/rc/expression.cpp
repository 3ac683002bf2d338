// A recursive-descent evaluator; each binary level calls the next tighter one.
#include "tools/rc/expression.h"

#include "tools/rc/diagnostics.h"

namespace rc {

namespace {

    // Evaluates an integer expression directly from a token list, with no syntax tree. Parsing
    // starts at the loosest level and descends through the binary levels to prefix operators, then
    // to numbers, identifiers and parentheses, where a parenthesis restarts at the loosest level.
    // The methods share one position, owned by the caller, which moves forward as tokens are
    // consumed. Evaluation stops at the first token that cannot continue the expression and leaves
    // it for the caller; faults leave as exceptions.
    struct BinaryOp {
        Expression::Level level;
        char const* text;
    };

    // An operator added here also needs its own branch in parse(), because the last branch there
    // treats whatever is left as / or %.
    constexpr BinaryOp binary_ops[] = {
        { Expression::Level::LogicalOr, "||" },
        { Expression::Level::LogicalAnd, "&&" },
        { Expression::Level::BitOr, "|" },
        { Expression::Level::BitXor, "^" },
        { Expression::Level::BitAnd, "&" },
        { Expression::Level::Equality, "==" },
        { Expression::Level::Equality, "!=" },
        { Expression::Level::Relational, "<" },
        { Expression::Level::Relational, ">" },
        { Expression::Level::Relational, "<=" },
        { Expression::Level::Relational, ">=" },
        { Expression::Level::Shift, "<<" },
        { Expression::Level::Shift, ">>" },
        { Expression::Level::Additive, "+" },
        { Expression::Level::Additive, "-" },
        { Expression::Level::Multiplicative, "*" },
        { Expression::Level::Multiplicative, "/" },
        { Expression::Level::Multiplicative, "%" },
    };

    // Relies on the enumerators of Level standing from loosest to tightest without gaps.
    Expression::Level next(Expression::Level level)
    {
        return static_cast<Expression::Level>(static_cast<int>(level) + 1);
    }

}

// The token list and the position are held by reference, so both must outlive this object.
Expression::Expression(std::vector<Token> const& tokens, std::size_t& pos, IdentifierValue identifier_value)
    : m_tokens(tokens)
    , m_pos(pos)
    , m_identifier_value(std::move(identifier_value))
{
}

Token const& Expression::peek() const
{
    static Token const end;
    return m_pos < m_tokens.size() ? m_tokens[m_pos] : end;
}

bool Expression::accept(char const* punct)
{
    if (peek().kind == TokenKind::Punct && peek().text == punct) {
        ++m_pos;
        return true;
    }
    return false;
}

std::int64_t Expression::parse(Level level)
{
    if (level == Level::Unary)
        return unary();
    // In 2 + 3 * 4 the additive level gets 2 here, then 12 as its right operand, and returns 14.
    std::int64_t left = parse(next(level));
    // Looping rather than recursing on the same level makes operators group to the left: 10 - 4 -
    // 3 becomes 6, then 3.
    for (;;) {
        Token const& t = peek();
        char const* op = nullptr;
        if (t.kind == TokenKind::Punct) {
            for (auto const& b : binary_ops) {
                if (b.level == level && t.text == b.text)
                    op = b.text;
            }
        }
        if (op == nullptr)
            return left;
        // Kept so that a division by zero is reported at the operator, after the position has
        // moved past the right operand.
        Token where = t;
        ++m_pos;
        std::int64_t right = parse(next(level));
        std::string o = op;
        if (o == "||")
            left = left || right;
        else if (o == "&&")
            left = left && right;
        else if (o == "|")
            left |= right;
        else if (o == "^")
            left ^= right;
        else if (o == "&")
            left &= right;
        else if (o == "==")
            left = left == right;
        else if (o == "!=")
            left = left != right;
        else if (o == "<")
            left = left < right;
        else if (o == ">")
            left = left > right;
        else if (o == "<=")
            left = left <= right;
        else if (o == ">=")
            left = left >= right;
        else if (o == "<<")
            left = right >= 0 && right < 63 ? left << right : 0;
        else if (o == ">>")
            left = right >= 0 && right < 63 ? left >> right : 0;
        else if (o == "+")
            left += right;
        else if (o == "-")
            left -= right;
        else if (o == "*")
            left *= right;
        else {
            if (right == 0)
                fail_at(where.file, where.line, "division by zero");
            left = o == "/" ? left / right : left % right;
        }
    }
}

std::int64_t Expression::unary()
{
    if (accept("-"))
        return -unary();
    if (accept("+"))
        return unary();
    // The complement is cut to 32 bits, so ~0 gives 4294967295 and not -1.
    if (accept("~"))
        return ~unary() & 0xFFFFFFFFLL;
    if (accept("!"))
        return !unary();
    return primary();
}

std::int64_t Expression::primary()
{
    Token const& t = peek();
    switch (t.kind) {
    case TokenKind::Number:
        ++m_pos;
        return t.value;
    case TokenKind::Identifier:
        ++m_pos;
        return m_identifier_value(t);
    case TokenKind::Punct:
        if (t.text == "(") {
            ++m_pos;
            std::int64_t v = parse();
            // When the tokens run out there is no current file or line, so the error falls back to
            // the opening parenthesis.
            if (!accept(")"))
                fail_at(peek().file.empty() ? t.file : peek().file, peek().line ? peek().line : t.line,
                    "missing ) in an expression");
            return v;
        }
        fail_at(t.file, t.line, "unexpected '" + t.text + "' in an expression");
    case TokenKind::String:
        fail_at(t.file, t.line, "a string where a number was expected");
    case TokenKind::End:
        break;
    }
    // Reached when an operand is due but no token is left; the last token gives the position, or
    // "?" and 0 for an empty list.
    fail_at(m_tokens.empty() ? std::string("?") : m_tokens.back().file,
        m_tokens.empty() ? 0 : m_tokens.back().line, "expression ends too early");
}

}
