// CSV records as spreadsheets read them.

#include "common/Csv.h"

namespace {

void AppendField(std::string& record, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        record += field;
        return;
    }
    record += '"';
    for (const char c : field) {
        if (c == '"')
            record += '"';
        record += c;
    }
    record += '"';
}

} // namespace

std::string CsvRecord(const std::vector<std::string>& fields) {
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            record += ',';
        AppendField(record, fields[i]);
    }
    record += "\r\n";
    return record;
}

std::string InertText(std::string_view text) {
    // Built by appending: GCC 12 takes "'" + text for an overlapping copy at -O3.
    std::string inert;
    inert.reserve(text.size() + 1);
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        inert.push_back('\'');
    inert.append(text);
    return inert;
}
