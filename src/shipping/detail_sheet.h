// The detail rows of a run as a spreadsheet a person can use: the report's
// own captions as headings, weights with three decimals, the date columns as
// dates, quantities as numbers and codes (loads, orders, products, boxes,
// traceability) as texts, so that none loses a leading zero or turns into a
// sum.
#pragma once

#include <string>
#include <string_view>

class RecordSource;

namespace shipping {

enum class DetailCell { Code, Text, Quantity, Weight, Date, DateTime };

struct DetailColumn {
    std::string_view field; // the detail query's column, matched without case
    std::string_view caption;
    DetailCell cell;
};

// The column of a field, or nullptr for one the table does not know (it is
// then written by its type under its own name).
const DetailColumn *detailColumn(std::string_view field);

// One worksheet of every field of `records`, in their order; returns the
// number of rows written (the header not counted).
int writeDetailSheet(RecordSource &records, const std::string &path);

} // namespace shipping
