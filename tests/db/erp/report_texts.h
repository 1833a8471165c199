#pragma once

#include "db/erp/oracle_runner.h"

#include <map>
#include <string>

// The report's SQL texts as the plug-in reads and assembles them: from the
// data files of the source tree, base text plus filter lines plus tail.
namespace erpdb::erp::test {

// A data file under src/, e.g. "shipping/sql/linhas.sql".
std::string readSql(const std::string &relative);
std::string replaceAll(std::string text, const std::string &from, const std::string &to);

// The values of one shipped box, used to fill every filter so that the
// filtered report still has that box.
struct SampleBox {
    double load, order, agent, customer, product, line, region, team, productionTable;
    std::string box, plantUnit;
    double labelDay, movement, billing, productionDay;
};

// A box of the company with a lot entry, a production table item, a printing
// date and a billed order, whose shipped product is the ordered one.
SampleBox sampleBox(OracleRunner &runner, int company);

struct Assembled {
    std::string sql;
    std::map<std::string, Variant> params;
};

// The report text as the run builds it: base text, one line per ticked
// filter (all of them when a sample box is given), then the tail.
Assembled assembleReport(const std::string &baseFile, bool teamMode, bool synthetic, int company,
                         const SampleBox *box, bool traceability = false);

} // namespace erpdb::erp::test
