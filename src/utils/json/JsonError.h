#pragma once
// The parser's error descriptions. Callers and logs compare them as texts, so they
// are kept exactly as they are.

struct JsonError {
    static constexpr const char* UnexpectedCharacter = "Unexpected character";
    static constexpr const char* SecondRoot = "Second root. Only one root allowed";
    static constexpr const char* MismatchClosing = "Mismatch closing brace/bracket";
    static constexpr const char* ControlCharacter = "Control characters not allowed in strings";
    static constexpr const char* BadUnicode = "Bad unicode codepoint";
    static constexpr const char* UnrecognizedEscape = "Unrecognized escape sequence";
    static constexpr const char* UnknownIdentifier = "Unknown identifier";
    static constexpr const char* BadInteger = "Bad integer number";
    static constexpr const char* BadFloat = "Bad float number";
    static constexpr const char* NotClosed = "Not all objects/arrays have been properly closed";
};
