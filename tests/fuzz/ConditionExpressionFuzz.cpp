// Feeds arbitrary bytes to the condition evaluator, with a resolver that answers the symbol
// text back with its case changed and occasionally an operator, so resolved values take part.
#include <cstddef>
#include <cstdint>
#include <string>

#include "utils/ConditionExpression.h"

namespace {
class EchoResolver : public SymbolResolver {
public:
    std::string resolve(const std::string& symbol) override {
        if (symbol.size() > 1 && symbol[1] == 'o') return ">=";
        if (symbol.size() > 1 && symbol[1] == 'e') return std::string();
        std::string value = symbol.substr(1);
        for (char& c : value)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return value;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    EchoResolver resolver;
    ConditionExpression withResolver(&resolver);
    withResolver.setText(text);
    withResolver.evaluate();
    evaluateCondition(text, nullptr);
    return 0;
}
