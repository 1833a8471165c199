#pragma once

// A printable form with the export seams recorded, an open query of the
// demo database and a small report, for the export tests.

#include "db/query.h"
#include "forms/print_form5.h"
#include "platform/report/data_source.h"
#include "platform/report/report.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/recorders.h"
#include "support/demo_database.h"
#include "support/temp_path.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

class ExportFixture : public testing::Test {
protected:
    ExportFixture()
    {
        query.setDatabaseName("Data_Base");
        // Texts that look like a code, a number and a date beside a number,
        // a date and a null number.
        query.setSql({"SELECT '00123' AS CODIGO, '123' AS QTDE, '01/02/2026' AS DATA_TEXTO,",
                      "       12.5 AS PESO, TO_DATE('01/02/2026', 'DD/MM/YYYY') AS EMBARQUE,",
                      "       TO_NUMBER(NULL) AS TARA", "  FROM DUAL"});
        query.open();
        rows.append({48001.0, QDateTime(QDate(2026, 11, 30), QTime(6, 48)), QVariant()});
        report->setDataSource(&rows);
    }
    ~ExportFixture() override
    {
        for (const std::string &p : {path, path + ".pdf"})
            std::filesystem::remove(p);
    }

    QString qpath() const { return QString::fromStdString(path); }
    void writeFile(const std::string &file, const QByteArray &content) const
    {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray readFile(const std::string &file) const
    {
        QFile f(QString::fromStdString(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    AttachedDemoDatabase demo{20};
    erpdb::Query query;
    std::unique_ptr<rpt::Report> report =
        rpt::Report::fromFile(":/forms-tests/layouts/romaneios.json");
    rpt::MemoryDataSource rows{{"SEQUENCIAL_ROMANEIO", "DATA", "NUMERO_CONTAINER"}};
    std::string path = uniqueTempPath("export.xlsx");

    ui::testing::MessageRecorder messages;
    ui::testing::LauncherRecorder launcher;
    ui::testing::CursorRecorder cursor;
    ui::testing::ExceptionRecorder errors;
};
