// A small demo ERP database for one test process, with the database
// component "Data_Base" attached to a connection of the demo manager, as the
// host program hands it over.
#pragma once

#include "db/database.h"
#include "db/erp/demo_data.h"
#include "db/erp/demo_settings.h"
#include "db/erpdb.h"
#include "support/temp_path.h"

#include <filesystem>
#include <stdexcept>
#include <string>

class DemoDatabase {
public:
    DemoDatabase() : m_path(uniqueTempPath("forms-demo.db"))
    {
        std::filesystem::remove(m_path);
        erpdb::erp::createDemoDatabase(m_path, {200, 1, erpdb::erp::PasswordCost::Minimum});
        char *error = nullptr;
        m_handle = erpdb_open(m_path.c_str(), erpdb::erp::demo::managerUser,
                              erpdb::erp::demo::managerPassword, &error);
        if (!m_handle) {
            const std::string message = error ? error : "cannot open the demo database";
            erpdb_free(error);
            throw std::runtime_error(message);
        }
        m_database.attachHandle(m_handle);
    }
    ~DemoDatabase()
    {
        m_database.detachHandle();
        erpdb_close(m_handle);
        std::filesystem::remove(m_path);
    }
    DemoDatabase(const DemoDatabase &) = delete;
    DemoDatabase &operator=(const DemoDatabase &) = delete;

private:
    std::string m_path;
    erpdb_conn *m_handle = nullptr;
    erpdb::Database m_database{"Data_Base"};
};
