// Fuzz target for the CSV reader: any byte sequence must give some rows, and the cell and
// count accessors must agree with the rows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "utils/CsvParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    CSVReader reader;
    reader.parseString(text);
    const int rows = reader.getRowCount();
    int widest = 0;
    size_t bytes = 0;
    for (int r = 0; r < rows; ++r) {
        const int fields = reader.getFieldCount(r);
        if (fields > widest) widest = fields;
        for (int c = 0; c < fields; ++c) bytes += reader.getCell(r, c).size();
        if (!reader.getCell(r, fields).empty()) __builtin_trap();
    }
    if (reader.getColumnCount() != widest) __builtin_trap();
    // Fields only ever hold bytes of the input.
    if (bytes > size) __builtin_trap();
    if (!reader.getCell(rows, 0).empty()) __builtin_trap();

    CSVReader semicolons(';', '\'');
    semicolons.parseString(text);
    return 0;
}
