#pragma once

#include "report_options.h"

#include "db/database.h"

#include <optional>

// The tool's database session: the "Data_Base" component connected as the
// user, prepared as the host prepares the ERP's session (date format, then
// the current company once it is known to be one the user may choose).
// Closed when destroyed.
class ReportSession {
public:
    explicit ReportSession(const ReportOptions &options);
    ~ReportSession();
    ReportSession(const ReportSession &) = delete;
    ReportSession &operator=(const ReportSession &) = delete;

    // Makes the company the session's and completes the filter state as the
    // window would show it: the company's list text and filter mode, the
    // codes' descriptions. The reason when the run cannot go on (a company
    // the user may not choose).
    std::optional<QString> prepare(shipping::FilterState &state) const;
    // The database file could only be opened for reading.
    bool isReadOnly();
    // The session's connection (a signal cancels its running statement).
    erpdb::Connection *connection();

private:
    erpdb::Database m_database{"Data_Base"};
    double m_company;
};
