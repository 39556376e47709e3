#pragma once
// The small boolean language of data-file conditions ("show_if", "create_if", "unlocked_if"):
//
//   expression := operand { ("*" | "|") operand }        "*" is and (binds tighter), "|" is or
//   operand    := "!" operand | "(" expression ")" | left op right
//
// Tokens are runs of bytes up to white space or ")", so the parts of a comparison must be
// separated by white space ('$config.level >= 3'). Tokens beginning with "$" are handed to a
// SymbolResolver. Both sides of a comparison are lower-cased; ordering compares integers when
// both sides are whole base-10 numbers and bytes otherwise; equality always compares text.
// Every operand is evaluated (no short-circuit), so every "$" token is resolved.
// Syntax errors never escape: an unknown operator makes its comparison false, a missing ")"
// makes the level that asked for the parenthesis false, text after a complete expression is
// ignored, and an empty text is false.
#include <exception>
#include <string>
#include <vector>

// Answers the text of a run-time value for a "$" token (called with the whole token, "$"
// included). Never deleted through this interface.
class SymbolResolver {
public:
    virtual std::string resolve(const std::string& symbol) = 0;

protected:
    ~SymbolResolver() = default;
};

// Raised for a missing ")" (and for nesting deeper than the evaluator accepts); always caught
// inside ConditionExpression::evaluate.
class ParserException : public std::exception {
public:
    const char* what() const noexcept override { return "condition expression: missing ')'"; }
};

// One evaluation of one text. A null resolver leaves "$" tokens as they are.
class ConditionExpression {
public:
    explicit ConditionExpression(SymbolResolver* resolver = nullptr);

    // Sets the text and moves the read position back to its start. The text ends at its first
    // NUL byte, as it would as a C string.
    void setText(const std::string& text);
    const std::string& text() const { return text_; }

    bool evaluate();

    // Parentheses and negations nested deeper than this make the expression false instead of
    // exhausting the stack.
    static const int kMaxDepth = 200;

private:
    enum Op { OpNone = 0, OpAnd = 1, OpOr = 2 };
    struct StackEntry {
        int op;
        int precedence;
        bool left;
    };

    bool expression();
    bool operand();
    bool comparison();
    void skipWhite();
    std::string readToken();
    std::string resolveToken(const std::string& token);

    std::string text_;
    int index_ = 0;
    SymbolResolver* resolver_;
    std::vector<StackEntry> stack_;
    int depth_ = 0;
};

// Shorthand for one evaluation.
bool evaluateCondition(const std::string& text, SymbolResolver* resolver = nullptr);
