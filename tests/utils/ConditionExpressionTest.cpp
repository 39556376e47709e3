#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "utils/ConditionExpression.h"

namespace {

// Answers from a table and records every symbol it was asked for.
class TableResolver : public SymbolResolver {
public:
    std::map<std::string, std::string> values;
    std::vector<std::string> asked;

    std::string resolve(const std::string& symbol) override {
        asked.push_back(symbol);
        auto it = values.find(symbol);
        return it == values.end() ? std::string() : it->second;
    }
};

struct Case {
    const char* text;
    bool expected;
};

}  // namespace

TEST(ConditionExpression, EvaluatesTheTable) {
    const Case cases[] = {
        // comparisons; both sides lower-cased, operator not
        {"a == A", true},
        {"a = a", true},
        {"a != b", true},
        {"a != A", false},
        {"abc @ B", true},
        {"abc !@ d", true},
        {"abc !@ b", false},
        {"abc @", true},  // the empty right side occurs in every text
        {"abc", false},   // no operator
        {"a === a", false},
        {"a EQ a", false},
        // white space decides what a token is
        {"a==a", false},        // one token, no operator
        {"  a \t==\n a  ", true},
        {"1 == 1*2 == 2", false},  // the right token is "1*2"
        {"1 == 1 * 2 == 2", true},
        {"1 == 1|2 == 2", false},
        {"1 == 1 |2 == 2", true},  // "|" after white space
        // integers versus text
        {"10 > 9", true},
        {"10 > 9x", false},  // byte order: "1" < "9"
        {"01 >= 1", true},
        {"01 == 1", false},  // equality is text
        {"1.0 == 1", false},
        {"-5 < 3", true},
        {"b > a", true},
        {"B < a", false},  // lower-cased before comparing
        {"99999999999 > 2147483647", false},  // saturates at a 32-bit long
        // precedence: "*" binds tighter, both left-associative
        {"1 == 1 | 1 == 2 * 2 == 3", true},
        {"1 == 2 * 2 == 3 | 1 == 1", true},
        {"1 == 1 * 1 == 2 | 1 == 2", false},
        {"1 == 1 | 1 == 2 | 1 == 2", true},
        // negation and parentheses
        {"!1 == 2", true},
        {"! (1 == 1)", false},
        {"!!1 == 1", true},
        {"(1 == 2 | 1 == 1) * 2 == 2", true},
        {"( 1 == 1 ) * ( 2 == 2 )", true},
        {"((a == a))", true},
        {"!(1 == 2) * !(2 == 3)", true},
        // missing ")" makes its level false; a stray one ends the expression
        {"(1 == 1", false},
        {"(1 == 1) * (2 == 2", false},
        {"((1 == 1)", false},
        {"1 == 1)", true},
        {"1 == 1) | garbage", true},
        {"1 == 2 x | 1 == 1", false},  // the rest after a complete expression is ignored
        // empty texts
        {"", false},
        {"   ", false},
    };
    for (const Case& c : cases) {
        ConditionExpression expression(nullptr);
        expression.setText(c.text);
        EXPECT_EQ(expression.evaluate(), c.expected) << "'" << c.text << "'";
    }
}

TEST(ConditionExpression, ResolvesDollarTokensWithoutShortCircuit) {
    TableResolver resolver;
    resolver.values = {{"$a", "1"}, {"$b", "X"}, {"$level", "12"}, {"$op", ">="}};

    EXPECT_TRUE(evaluateCondition("$a == 1 | $b == 2", &resolver));
    EXPECT_EQ(resolver.asked, (std::vector<std::string>{"$a", "$b"}));

    resolver.asked.clear();
    EXPECT_FALSE(evaluateCondition("$a == 2 * $b == x", &resolver));
    EXPECT_EQ(resolver.asked, (std::vector<std::string>{"$a", "$b"}));

    EXPECT_TRUE(evaluateCondition("$b == x", &resolver));          // resolved value lower-cased
    EXPECT_TRUE(evaluateCondition("$level $op 9", &resolver));     // operator resolved too
    EXPECT_TRUE(evaluateCondition("$missing < 1", &resolver));     // empty counts as 0
    EXPECT_FALSE(evaluateCondition("$missing == 0", &resolver));   // but equality is text

    // Without a resolver the token is compared as its own (lower-cased) text.
    EXPECT_TRUE(evaluateCondition("$A == $a", nullptr));
}

TEST(ConditionExpression, DeepNestingIsFalseNotACrash) {
    std::string parens(5000, '(');
    EXPECT_FALSE(evaluateCondition(parens + "1 == 1" + std::string(5000, ')')));
    EXPECT_FALSE(evaluateCondition(std::string(5000, '!') + "1 == 1"));

    std::string nested = std::string(50, '(') + "1 == 1" + std::string(50, ')');
    EXPECT_TRUE(evaluateCondition(nested));
}

TEST(ConditionExpression, TextEndsAtNul) {
    EXPECT_TRUE(evaluateCondition(std::string("1 == 1\0 * 1 == 2", 16)));
}
