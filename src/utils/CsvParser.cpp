/*
 * Bytes go one at a time to the current state, which returns the state for the next byte. The
 * outside state skips blanks and hands the first byte of a field to the text state, which collects
 * the field and stores it in the parser's last row. CSVReader creates one parser at the first
 * parse and reuses it, resetting it each time, so each parse replaces the earlier rows.
 */
#include "utils/CsvParser.h"

#include <cctype>
#include <fstream>
#include <iterator>

CSVParserState* CSVParserStateOutside::feed(char c) {
    if (c == '\n') {
        parser_->endRow();
        return this;
    }
    if (c == '\r' || c == '\0' || std::isspace(static_cast<unsigned char>(c))) return this;
    if (c == parser_->separator()) {
        // A separator met before any field text means an empty field: "a,,b" gives "a", "" and
        // "b".
        parser_->addField("");
        return this;
    }
    CSVParserState* text = parser_->getState(CSVParser::StateText);
    text->enter();
    // The byte is fed again rather than dropped, since it may be the opening quote or the first
    // letter of the field.
    return text->feed(c);
}

void CSVParserStateText::enter() {
    text_.clear();
    previous_ = 0;
    inQuotes_ = false;
}

// In "a""b" with its outer quotes, the second quote closes, the third reopens and adds one quote,
// and the last closes, leaving a"b. An empty pair adds nothing, because its second quote only
// closes.
CSVParserState* CSVParserStateText::feed(char c) {
    CSVParserState* next = this;
    if (c == parser_->quote()) {
        inQuotes_ = !inQuotes_;
        // Two quotes in a row: the second reopens the quotes and stands for one quote.
        if (previous_ == parser_->quote() && inQuotes_) text_ += c;
    } else if (c == parser_->separator() && !inQuotes_) {
        parser_->addField(text_);
        next = parser_->getState(CSVParser::StateOutside);
    } else if (c == '\r') {
        // dropped, inside quotes too
    } else if (c == '\n' && !inQuotes_) {
        parser_->addField(text_);
        parser_->endRow();
        next = parser_->getState(CSVParser::StateOutside);
    } else if (c == '\0') {
        // Ends the field even inside open quotes, so an unclosed last field keeps what it has
        // collected.
        parser_->addField(text_);
        next = parser_->getState(CSVParser::StateOutside);
    } else {
        text_ += c;
    }
    previous_ = c;
    return next;
}

CSVParser::CSVParser(char separator, char quote) : separator_(separator), quote_(quote) {
    states_[StateOutside] = new CSVParserStateOutside(this);
    states_[StateText] = new CSVParserStateText(this);
    state_ = states_[StateOutside];
}

CSVParser::~CSVParser() {
    for (auto& s : states_) delete s.second;
}

void CSVParser::reset() {
    // Zero marks the count as not yet computed; it must be cleared together with the rows, or
    // getColumnCount would answer for the previous text.
    columnCount_ = 0;
    rows_.clear();
    state_ = getState(StateOutside);
}

void CSVParser::feed(char c) { state_ = state_->feed(c); }

int CSVParser::getFieldCount(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return 0;
    return static_cast<int>(rows_[row].size());
}

int CSVParser::getColumnCount() {
    if (columnCount_ == 0)
        for (const auto& row : rows_)
            if (static_cast<int>(row.size()) > columnCount_) columnCount_ = static_cast<int>(row.size());
    return columnCount_;
}

// Opens the next row rather than closing the current one, so a text ending in a line feed leaves
// an empty last row.
void CSVParser::endRow() { rows_.emplace_back(); }

void CSVParser::addField(const std::string& text) {
    // The first field of a text has no line end before it to open its row.
    if (rows_.empty()) rows_.emplace_back();
    rows_.back().push_back(text);
}

CSVParserState* CSVParser::getState(int id) {
    auto it = states_.find(id);
    return it == states_.end() ? nullptr : it->second;
}

CSVReader::~CSVReader() { delete parser_; }

void CSVReader::parseString(const std::string& text) {
    if (!parser_) parser_ = new CSVParser(separator_, quote_);
    parser_->reset();
    for (char c : text) parser_->feed(c);
    // Flushes the last field, which would be lost when the text has no final line feed.
    parser_->feed('\0');
}

void CSVReader::parseFile(const std::string& path) {
    std::string text;
    std::ifstream in(path, std::ios::binary);
    // Without a readable file the text stays empty, and parsing it still clears the rows of an
    // earlier parse.
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) text.clear();
    parseString(text);
}

std::string CSVReader::getCell(int row, int column) const {
    if (!parser_ || row < 0 || row >= parser_->getRowCount()) return std::string();
    const auto& fields = parser_->rows()[row];
    if (column < 0 || column >= static_cast<int>(fields.size())) return std::string();
    return fields[column];
}
