#pragma once

#include "db/erp/oracle_runner.h"
#include "shipping/filter_state.h"

#include <map>
#include <string>

// The report's SQL texts as the plug-in assembles them, for runs through
// the Oracle runner.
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

// A run of the company: every filter ticked with the box's values when a
// sample box is given, else only a packaging range over every date (a run
// needs one option; every lot entry is labelled).
shipping::FilterState reportState(bool teamMode, bool synthetic, int company, const SampleBox *box,
                                  bool traceability = false);

// The detail or the slaughter summary statement of the run.
Assembled assembleReport(const shipping::FilterState &state);
Assembled assembleSummary(const shipping::FilterState &state);

} // namespace erpdb::erp::test
