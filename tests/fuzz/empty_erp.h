// The ERP schema without a row, in a temporary file, and a connection to it
// opened as a user: what the fuzz targets run their statements on. One per
// process; every input starts from the same database and session.
#pragma once

#include "db/connection.h"

#include <functional>
#include <memory>
#include <string>

class EmptyErp {
public:
    static EmptyErp &instance();

    erpdb::Connection &connection() { return *m_connection; }
    const std::shared_ptr<erpdb::Connection> &shared() const { return m_connection; }

    // Runs `work`, then undoes whatever it wrote and brings the session (date
    // format, package variables, roles) back, so that no input sees what an
    // earlier one left.
    void isolated(const std::function<void()> &work);

    ~EmptyErp();

private:
    EmptyErp();

    std::string m_path;
    std::shared_ptr<erpdb::Connection> m_connection;
    erpdb::Session m_session;
};
