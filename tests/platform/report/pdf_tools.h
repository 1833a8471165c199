// Poppler's command-line tools (pdftotext, pdffonts, pdfinfo, pdftoppm) as
// the PDF tests read files back with them.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace rpt::test {

// The tool's standard output; a tool that fails fails the test.
inline QByteArray toolOutput(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

} // namespace rpt::test
