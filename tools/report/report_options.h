#pragma once

#include "shipping/filter_state.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What expedicao-report was asked to do: where the database is, who opens
// it, the company and the filters of the run, and where the report goes.
struct ReportOptions {
    QString database;
    QString user;
    QString password;
    double company = 1;
    // The rows ticked by options; descriptions, the company's list text and
    // its filter mode are read from the database before the run.
    shipping::FilterState filters;
    // A PDF file, or the default printer when empty and no spreadsheet is
    // asked for.
    QString pdfFile;
    // A spreadsheet of the run's detail rows instead of the report.
    QString xlsxFile;
    // No progress on standard error even when it is a terminal.
    bool quiet = false;
};

// --help: the text to print.
struct HelpRequest {
    QString text;
};

// Options that cannot make a run: what is wrong.
struct UsageError {
    QString message;
};

using ParsedOptions = std::variant<ReportOptions, HelpRequest, UsageError>;

// Reads the command line (the program name first). The password comes from
// --password or else from `environmentPassword` (EXPEDICAO_PASSWORD).
ParsedOptions parseReportOptions(const QStringList &arguments,
                                 const std::optional<QString> &environmentPassword);
