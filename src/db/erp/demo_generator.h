#pragma once

// The parts of the demo database generator; demo_data.cpp runs them in order.
#include "db/erp/demo_catalog.h"
#include "db/erp/demo_prng.h"
#include "db/erp/demo_sink.h"
#include "db/erp/password_cost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace erpdb::erp::demo {

constexpr double hour = 1.0 / 24;
constexpr int driverCount = 18;
constexpr int firstDriver = 101;
constexpr int agentCount = 18;
constexpr int shelfItemCount = 6 * 8 * 4 * 6; // corridors, shelves, levels, positions

// An agent sells for one team.
inline int teamOfAgent(int agent)
{
    return (agent - 1) % 6 + 1;
}

// Date as ISO text, and as DDMMYY for codes.
std::string iso(double days);
std::string ddmmyy(double days);
// A weight rounded to grams.
double kilos(double value);

// Customers of each sales region, indexed by region id.
using CustomersByRegion = std::vector<std::vector<int>>;

// Companies, products, regions, teams, customers, agents, staff, users and
// shelves.
CustomersByRegion writeReferenceData(RowSink &sink, DemoRandom &random, PasswordCost cost);

// Loads, orders, items and boxes up to the number of boxes.
void writeShipments(RowSink &sink, DemoRandom &random, DemoRandom &shapeRandom, std::int64_t boxes,
                    const CustomersByRegion &customers);

} // namespace erpdb::erp::demo
