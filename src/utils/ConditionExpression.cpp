/*
 * A recursive evaluator that computes the result while it reads, without building a tree.
 * expression() joins operands by precedence on a stack, operand() handles "!" and parentheses and
 * calls back into expression(), and comparison() reads three tokens and compares them. All of them
 * advance the same read position, and nested levels share one stack, each above its own sentinel
 * entry. setText must come before each evaluation, because evaluate() starts wherever the position
 * stands.
 */
#include "utils/ConditionExpression.h"

#include <cctype>

#include "utils/StringUtils.h"

namespace {

// The cast is needed because std::isspace is undefined for negative char values.
bool isWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A whole base-10 integer as strtol reads it with a 32-bit long; the empty text counts as 0.
bool wholeInteger(const std::string& text, long long& value) {
    bool ok = false;
    value = parseInt(text, ok);
    return ok;
}

// Numbers are used only when both sides are whole: "10" is above "9", but below "9a", because then
// the bytes "1" and "9" decide.
int compareValues(const std::string& left, const std::string& right) {
    long long l = 0, r = 0;
    if (wholeInteger(left, l) && wholeInteger(right, r)) return l < r ? -1 : (l > r ? 1 : 0);
    int c = left.compare(right);  // unsigned byte order
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

ConditionExpression::ConditionExpression(SymbolResolver* resolver) : resolver_(resolver) {}

void ConditionExpression::setText(const std::string& text) {
    std::size_t nul = text.find('\0');
    text_ = nul == std::string::npos ? text : text.substr(0, nul);
    index_ = 0;
}

bool ConditionExpression::evaluate() {
    if (text_.empty()) return false;
    depth_ = 0;
    return expression();
}

void ConditionExpression::skipWhite() {
    while (index_ < static_cast<int>(text_.size()) && isWhite(text_[index_])) ++index_;
}

std::string ConditionExpression::readToken() {
    int start = index_;
    // An operator does not end a token, so "1*2" is one token; a "*" or "|" after a comparison
    // needs white space before it, but may follow a ")" directly.
    while (index_ < static_cast<int>(text_.size()) && !isWhite(text_[index_]) && text_[index_] != ')')
        ++index_;
    std::string token = text_.substr(start, index_ - start);
    skipWhite();
    return token;
}

std::string ConditionExpression::resolveToken(const std::string& token) {
    if (resolver_ && !token.empty() && token[0] == '$') return resolver_->resolve(token);
    return token;
}

// For true | false * false, the "|" (1) waits on the stack, the "*" (2) binds tighter and is
// pushed above it, and the end of the level (0) pops both: false and false is false, then true or
// false is true.
bool ConditionExpression::expression() {
    const std::size_t base = stack_.size();
    stack_.push_back({OpNone, 0, false});
    for (;;) {
        bool value;
        try {
            value = operand();
        } catch (const ParserException&) {
            // This level is false; its unfinished entries are dropped.
            stack_.resize(base);
            return false;
        }

        skipWhite();
        int op = OpNone, precedence = 0;
        if (index_ < static_cast<int>(text_.size())) {
            if (text_[index_] == '*') {
                op = OpAnd;
                precedence = 2;
                ++index_;
            } else if (text_[index_] == '|') {
                op = OpOr;
                precedence = 1;
                ++index_;
            }
        }

        // The sentinel has precedence 0, so an operator never pops it, while the end of the level
        // does. Using >= makes equal operators group from the left.
        while (stack_.back().precedence >= precedence) {
            StackEntry top = stack_.back();
            stack_.pop_back();
            if (top.op == OpNone) return value;  // this level's sentinel: the level ends
            value = top.op == OpAnd ? (top.left && value) : (top.left || value);
        }
        stack_.push_back({op, precedence, value});
    }
}

bool ConditionExpression::operand() {
    // Counts the nesting of "!" and "(" on the way down, also when a ParserException leaves.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) {
            if (++depth > kMaxDepth) {
                // The destructor does not run when the constructor throws, so the count is taken
                // back here.
                --depth;
                throw ParserException();
            }
        }
        ~DepthGuard() { --depth; }
    };

    skipWhite();
    if (index_ < static_cast<int>(text_.size()) && text_[index_] == '!') {
        ++index_;
        DepthGuard guard(depth_);
        return !operand();
    }
    if (index_ < static_cast<int>(text_.size()) && text_[index_] == '(') {
        ++index_;
        DepthGuard guard(depth_);
        bool v = expression();
        skipWhite();
        // The exception passes through any "!" in front and is caught by the enclosing
        // expression(), so a negation does not turn the error into true.
        if (index_ >= static_cast<int>(text_.size()) || text_[index_] != ')') throw ParserException();
        ++index_;
        return v;
    }
    return comparison();
}

bool ConditionExpression::comparison() {
    // All three tokens are read (and resolved) before the operator is looked at.
    std::string left = toLower(resolveToken(readToken()));
    std::string op = resolveToken(readToken());
    std::string right = toLower(resolveToken(readToken()));

    // Equality is textual even for numbers: "03" == "3" is false although "03" >= "3" is true.
    if (op == "==" || op == "=") return left == right;
    if (op == "!=") return left != right;
    // An empty right side is found in every text, so "@" is then true and "!@" false.
    if (op == "@") return left.find(right) != std::string::npos;
    if (op == "!@") return left.find(right) == std::string::npos;
    if (op == ">") return compareValues(left, right) > 0;
    if (op == "<") return compareValues(left, right) < 0;
    if (op == ">=") return compareValues(left, right) >= 0;
    if (op == "<=") return compareValues(left, right) <= 0;
    return false;
}

bool evaluateCondition(const std::string& text, SymbolResolver* resolver) {
    ConditionExpression expression(resolver);
    expression.setText(text);
    return expression.evaluate();
}
