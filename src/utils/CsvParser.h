#pragma once
// Comma-separated tables: a small byte-driven state machine (outside a field / inside a
// field) turns a text into rows of fields. Blanks before a field are dropped, blanks after
// it kept; a quoted field may hold the separator and line ends; two quotes in a row inside
// quotes stand for one quote; carriage returns disappear everywhere.
#include <map>
#include <string>
#include <vector>

class CSVParser;

class CSVParserState {
public:
    explicit CSVParserState(CSVParser* parser) : parser_(parser) {}
    virtual ~CSVParserState() = default;
    // Called when the state is entered from the outside state.
    virtual void enter() {}
    // Takes one byte and returns the state for the next one.
    virtual CSVParserState* feed(char c) = 0;

protected:
    CSVParser* parser_;
};

class CSVParserStateOutside : public CSVParserState {
public:
    using CSVParserState::CSVParserState;
    CSVParserState* feed(char c) override;
};

class CSVParserStateText : public CSVParserState {
public:
    using CSVParserState::CSVParserState;
    void enter() override;
    CSVParserState* feed(char c) override;

private:
    std::string text_;
    char previous_ = 0;
    bool inQuotes_ = false;
};

class CSVParser {
public:
    enum { StateOutside = 0, StateText = 1 };

    CSVParser(char separator, char quote);
    ~CSVParser();
    CSVParser(const CSVParser&) = delete;
    CSVParser& operator=(const CSVParser&) = delete;

    void reset();
    void feed(char c);

    int getRowCount() const { return static_cast<int>(rows_.size()); }
    // Field count of a row; 0 past the end.
    int getFieldCount(int row) const;
    // The largest field count over all rows (cached after the first call).
    int getColumnCount();
    const std::vector<std::vector<std::string>>& rows() const { return rows_; }

    // Used by the states.
    char separator() const { return separator_; }
    char quote() const { return quote_; }
    void endRow();
    void addField(const std::string& text);
    CSVParserState* getState(int id);

private:
    char separator_;
    char quote_;
    int columnCount_ = 0;
    std::vector<std::vector<std::string>> rows_;
    CSVParserState* state_ = nullptr;
    std::map<int, CSVParserState*> states_;
};

class CSVReader {
public:
    explicit CSVReader(char separator = ',', char quote = '"')
        : separator_(separator), quote_(quote) {}
    ~CSVReader();
    CSVReader(const CSVReader&) = delete;
    CSVReader& operator=(const CSVReader&) = delete;

    void parseString(const std::string& text);
    // A file that cannot be read gives no rows.
    void parseFile(const std::string& path);

    // The field, or "" when the row or column is out of range.
    std::string getCell(int row, int column) const;
    int getRowCount() const { return parser_ ? parser_->getRowCount() : 0; }
    int getFieldCount(int row) const { return parser_ ? parser_->getFieldCount(row) : 0; }
    int getColumnCount() { return parser_ ? parser_->getColumnCount() : 0; }
    CSVParser* getParser() { return parser_; }

private:
    char separator_;
    char quote_;
    CSVParser* parser_ = nullptr;
};
