#pragma once

#include "db/erp/demo_generator.h"

#include <map>
#include <tuple>

namespace erpdb::erp::demo {

// Writes the boxes of the demo's order items with everything behind them.
class BoxWriter {
public:
    BoxWriter(RowSink &sink, DemoRandom &random);

    struct Box {
        const Company *company;
        const Product *shipped;
        double loadTime;
        int inLoad;    // index of the box within its load
        int loadIndex; // index of the load
    };

    void write(int itemId, const Box &box);

private:
    double boxWeight(const Product &p);
    int pieces(const Product &p);
    int slaughterLot(int company, double day, bool traced);
    int productionTable(int company, double day);
    // The production table item of a product, with its own traceability code
    // or none.
    int productionTableItem(const Company &company, double day, double slaughterDay,
                            const Product &p);

    DemoRandom &m_random;
    RowWriter &m_insertBox, &m_insertLotEntry, &m_insertQuarter, &m_insertCarcass,
        &m_insertSlaughterLot, &m_insertTable, &m_insertTableItem;
    std::map<std::tuple<int, long long, bool>, int> m_slaughterLots;
    std::map<std::pair<int, long long>, int> m_tables;
    std::map<std::pair<int, int>, int> m_tableItems;
    int m_lastBox = 0, m_lastLotEntry = 0, m_lastCarcass = 0, m_lastQuarter = 0;
    int m_lastSlaughterLot = 0, m_boxSerial = 0, m_quarters = 0;
};

} // namespace erpdb::erp::demo
