// Numbers read, rounded and written alike whatever locale the process runs
// under: a Qt program takes LC_NUMERIC from the environment, and under a
// locale with a decimal comma the C library's printf/strtod write "1,5" and
// stop reading at ".".
#include "db/display_format.h"
#include "db/number_text.h"
#include "fixture.h"
#include "support/oracle_session.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace erpdb::oracle::testing {
namespace {

// Puts a locale in force for the whole process and restores the one before.
class ProcessLocale {
public:
    explicit ProcessLocale(const char *name)
        : m_previous(std::setlocale(LC_ALL, nullptr)), m_ok(std::setlocale(LC_ALL, name) != nullptr)
    {}
    ~ProcessLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    ProcessLocale(const ProcessLocale &) = delete;
    ProcessLocale &operator=(const ProcessLocale &) = delete;
    bool ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok;
};

std::vector<std::string> numberResults()
{
    OracleSession db(openConformanceFixture(createConformanceFixture(EngineKind::Sqlite)));
    std::vector<std::string> out =
        db.run("SELECT TO_CHAR(1234.5, '9,999.99'), TO_CHAR(0.5), TO_CHAR(-1234567.25), "
               "TO_CHAR(1.5E20), TO_NUMBER(' -3.25E2 ') * 2, TO_NUMBER('+7.5'), ROUND(1.005, 2), "
               "TRUNC(-2.55, 1), ROUND(760.8333333, 3), TO_CHAR(ROUND(2 / 3, 4)) FROM DUAL");
    const auto bound = db.run("SELECT :n * 2 FROM DUAL", {{"N", Param::number("1.25")}});
    out.insert(out.end(), bound.begin(), bound.end());
    const FormatSettings ptBR{",", "."};
    const FormatSettings enUS{".", ","};
    for (const FormatSettings &settings : {ptBR, enUS}) {
        out.push_back(formatFloat(760.833, "#,0.000;-#,0.000", settings));
        out.push_back(formatFloat(1, "00", settings));
        out.push_back(formatFloat(46353.62152777778, "#,##0.00", settings));
        out.push_back(formatNumber(0.1 + 0.2, settings));
        out.push_back(formatNumber(-1.5e-7, settings));
    }
    out.push_back(decimal::general(46353.62152777778, 16));
    out.push_back(decimal::shortest(decimal::parse("12.5").value_or(-1) * 2));
    return out;
}

TEST(LocaleIndependence, NumbersAreTheSameUnderEveryLocale)
{
    std::vector<std::string> expected;
    {
        ProcessLocale c("C");
        expected = numberResults();
    }
    // What the C locale gives is right to begin with.
    const std::vector<std::string> right = {
        " 1,234.50|.5|-1234567.25|1.5E+20|-650|7.5|1.01|-2.5|760.833|.6667",
        "2.5",
        "760,833",
        "01",
        "46.353,62",
        "0,3",
        "-1,5e-07",
        "760.833",
        "01",
        "46,353.62",
        "0.3",
        "-1.5e-07",
        "46353.62152777778",
        "25",
    };
    EXPECT_EQ(expected, right);

    bool triedComma = false;
    for (const char *name : {"C.UTF-8", "pt_BR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"}) {
        ProcessLocale locale(name);
        if (!locale.ok())
            continue;
        triedComma = triedComma || *std::localeconv()->decimal_point == ',';
        EXPECT_EQ(numberResults(), expected) << "under " << name;
    }
    if (!triedComma)
        GTEST_SKIP() << "no locale with a decimal comma is installed here";
}

} // namespace
} // namespace erpdb::oracle::testing
