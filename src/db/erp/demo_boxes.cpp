// The boxes of an order item: weights, box numbers, shelf positions, lot
// entries with their production table items and slaughter lots, and the
// carcass quarters behind quarter products.
#include "db/erp/demo_boxes.h"

#include "db/datetime.h"

#include <cmath>
#include <cstdio>

namespace erpdb::erp::demo {

// The count given with each table name equals the highest bind() position used for it below, so a
// new column means changing both. The table writers and the random source are held by reference
// and must outlive this object. All draws here come from one seeded stream, so adding, dropping or
// moving a draw changes the data that follows.
BoxWriter::BoxWriter(RowSink &sink, DemoRandom &random)
    : m_random(random), m_insertBox(sink.table("KELDA_VEN.ITEM_PEDIDO_LOTE", 8)),
      m_insertLotEntry(sink.table("KELDA_PCP.LOTE_ENTRADA", 16)),
      m_insertQuarter(sink.table("KELDA_PCP.QUARTEIO", 5)),
      m_insertCarcass(sink.table("KELDA_PEC.REGISTRO_ABATE", 5)),
      m_insertSlaughterLot(sink.table("KELDA_PEC.LOTE_ABATE", 6)),
      m_insertTable(sink.table("KELDA_PCP.TABELA_PCP", 4)),
      m_insertTableItem(sink.table("KELDA_PCP.ITEM_TABELA_PCP", 5))
{}

double BoxWriter::boxWeight(const Product &p)
{
    // A standard weight is returned without a draw, so giving a product one also shifts the random
    // values after it.
    if (p.standardWeight > 0)
        return p.standardWeight;
    switch (p.kind) {
    case ProductKind::Chilled: return kilos(m_random.between(18.0, 30.0));
    case ProductKind::Vacuum: return kilos(m_random.between(8.0, 16.0));
    case ProductKind::Frozen: return kilos(m_random.between(20.0, 27.0));
    case ProductKind::Offal: return kilos(m_random.between(17.0, 22.0));
    case ProductKind::Quarter: return kilos(m_random.between(48.0, 82.0));
    case ProductKind::Pork: return kilos(m_random.between(15.0, 25.0));
    case ProductKind::Processed: return kilos(m_random.between(10.0, 25.0));
    }
    // Reached only by a value outside the enumerators, since the switch covers all seven kinds.
    return 20;
}

int BoxWriter::pieces(const Product &p)
{
    switch (p.kind) {
    case ProductKind::Quarter: return 1;
    case ProductKind::Offal: return m_random.between(1, 4);
    case ProductKind::Processed: return m_random.between(5, 20);
    default: return m_random.between(2, 12);
    }
}

// Finds or creates the lot for a company, whole day and traced flag. The row is written and its
// producer drawn only on the first request; later boxes with the same key share the id.
int BoxWriter::slaughterLot(int company, double day, bool traced)
{
    const auto key = std::make_tuple(company, static_cast<long long>(day), traced);
    const auto it = m_slaughterLots.find(key);
    if (it != m_slaughterLots.end())
        return it->second;
    const int id = ++m_lastSlaughterLot;
    const CivilDateTime dt = fromDayCount(day);
    // The digits read as year, month, day and a last 1 for traced or 2 for untraced: 15 March
    // 2024, traced, gives 2400000 + 3000 + 150 + 1 = 2403151. The company is not part of it, so
    // two companies can have the same number.
    const int number = (dt.year % 100) * 100000 + dt.month * 1000 + dt.day * 10 + (traced ? 1 : 2);
    m_insertSlaughterLot.bind(1, id).bind(2, company).bind(3, number).bind(4, iso(day));
    m_insertSlaughterLot.bind(5, traced ? 1 : 0).bind(6, m_random.pick(producers())).run();
    m_slaughterLots.emplace(key, id);
    return id;
}

int BoxWriter::productionTable(int company, double day)
{
    const auto key = std::make_pair(company, static_cast<long long>(day));
    const auto it = m_tables.find(key);
    if (it != m_tables.end())
        return it->second;
    // The size is read before the new key is stored, so ids run from 7001 without gaps, as long as
    // nothing is erased from the map.
    const int id = 7000 + static_cast<int>(m_tables.size()) + 1;
    const CivilDateTime dt = fromDayCount(day);
    static const std::vector<const char *> kinds = {"Desossa Traseiro", "Desossa Dianteiro",
                                                    "Miúdos", "Porcionados"};
    char text[100];
    // The id also selects the kind: 7001 % 4 is 1, so the first table, made on 15 March 2024, is
    // "OP 2024/07001 - Desossa Dianteiro 15/03".
    std::snprintf(text, sizeof text, "OP %04d/%05d - %s %02d/%02d", dt.year, id,
                  kinds[static_cast<std::size_t>(id % 4)], dt.day, dt.month);
    m_insertTable.bind(1, id).bind(2, company).bind(3, text).bind(4, iso(day)).run();
    m_tables.emplace(key, id);
    return id;
}

// The production table item of a product, with its own traceability code
// or none.
int BoxWriter::productionTableItem(const Company &company, double day, double slaughterDay,
                                   const Product &p)
{
    const int table = productionTable(company.code, day);
    const auto key = std::make_pair(table, p.id);
    // One item per table and product: it keeps the slaughter day and code of the box that first
    // asked for it, even when a later box drew another slaughter day.
    const auto it = m_tableItems.find(key);
    if (it != m_tableItems.end())
        return it->second;
    const int id = static_cast<int>(m_tableItems.size()) + 1;
    m_insertTableItem.bind(1, id).bind(2, table).bind(3, p.id);
    if (m_random.chance(0.55)) {
        char code[24];
        // Plant number 337, slaughter on 15 March 2024 and a draw of 7 give "0337150324L007"; the
        // 14 characters and the terminator fit the buffer.
        std::snprintf(code, sizeof code, "%04d%sL%03d", company.sif % 10000,
                      ddmmyy(slaughterDay).c_str(), m_random.between(1, 999));
        m_insertTableItem.bind(4, code);
    }
    m_insertTableItem.bind(5, iso(slaughterDay)).run();
    m_tableItems.emplace(key, id);
    return id;
}

// Writes the box row first, then, unless the box is to have no lot entry, the rows behind it, with
// the lot entry itself last.
void BoxWriter::write(int itemId, const Box &ctx)
{
    const Company &company = *ctx.company;
    const Product &p = *ctx.shipped;
    // In the first two loads the boxes at index 1 to 4 get one special case each, whatever the
    // seed; later loads get the first three cases by chance.
    const bool special = ctx.loadIndex < 2;
    const bool noLotEntry = special ? ctx.inLoad == 1 : m_random.chance(0.015);
    const bool noShelf = special ? ctx.inLoad == 2 : m_random.chance(0.08);
    const bool bought = special ? ctx.inLoad == 3 : m_random.chance(0.03);
    const bool quarter = p.kind == ProductKind::Quarter;

    const bool frozen = p.kind == ProductKind::Frozen || p.kind == ProductKind::Offal
                        || p.kind == ProductKind::Processed;
    // Rounding the load time down makes this a whole day, which the lot and table keys and the
    // label time build on.
    const double productionDay =
        std::floor(ctx.loadTime) - (frozen ? m_random.between(5, 40) : m_random.between(1, 6));
    const double weight = boxWeight(p);
    const int count = pieces(p);

    std::string number;
    if (special && ctx.inLoad == 4) {
        number = ctx.loadIndex == 0 ? "77" : "5"; // shorter than a plant unit
    } else {
        char text[32];
        // Company 1, production on 15 March 2024, serial 1 and unit "001" give "0115032400001001",
        // 16 characters. The serial returns to 00000 after 99999 to keep its five digits.
        std::snprintf(text, sizeof text, "%02d%s%05d%s", company.code,
                      ddmmyy(productionDay).c_str(), ++m_boxSerial % 100000,
                      m_random.pick(company.plantUnits));
        number = text;
    }
    const int id = ++m_lastBox;
    m_insertBox.bind(1, id).bind(2, itemId).bind(3, p.id).bind(4, number).bind(5, weight);
    m_insertBox.bind(6, count).bind(7, iso(ctx.loadTime - m_random.between(0.5, 8.0) * hour));
    if (!noShelf)
        m_insertBox.bind(8, m_random.between(1, shelfItemCount));
    m_insertBox.run();
    // The box row is already written, so such a box stays without any lot, carcass or production
    // table.
    if (noLotEntry)
        return;

    // The id is taken now because the quarter row refers to it before the lot entry is run. The
    // entry stays half bound while other tables' rows are written, which works because each table
    // has its own writer.
    const int lotEntry = ++m_lastLotEntry;
    const double labelTime = productionDay + m_random.between(6.0, 17.0) * hour;
    const double slaughterDay = productionDay - m_random.between(1, 2);
    m_insertLotEntry.bind(1, lotEntry).bind(2, id).bind(3, p.id);
    if (quarter) {
        // A carcass quarter: traced through its slaughter registration.
        const bool traced = m_quarters++ % 2 == 0;
        const int lot = slaughterLot(company.code, slaughterDay, traced);
        const int carcass = ++m_lastCarcass;
        // The third column cycles through 1 to 1000, so only the id identifies a carcass.
        m_insertCarcass.bind(1, carcass).bind(2, lot).bind(3, carcass % 1000 + 1);
        // The carcass is put at a little over four times the quarter: 60 kg gives 246 kg.
        m_insertCarcass.bind(4, iso(slaughterDay)).bind(5, kilos(weight * 4.1)).run();
        m_insertQuarter.bind(1, ++m_lastQuarter).bind(2, lotEntry).bind(3, carcass);
        m_insertQuarter.bind(4, p.id).bind(5, weight).run();
        m_insertLotEntry.bind(5, lot).bind(6, "P");
    } else if (bought) {
        // Bought from another plant: no slaughter date or production table here.
        m_insertLotEntry.bind(6, "E").bind(12, m_random.chance(0.5) ? 2979 : 3350);
    } else {
        const bool traced = m_random.chance(0.3);
        m_insertLotEntry.bind(5, slaughterLot(company.code, slaughterDay, traced)).bind(6, "P");
        m_insertLotEntry.bind(10, iso(slaughterDay));
        // The remaining boxes made here have no production table item, so column 4 can be empty
        // for them too.
        if (m_random.chance(0.7))
            m_insertLotEntry.bind(4, productionTableItem(company, productionDay, slaughterDay, p));
        if (m_random.chance(0.05))
            m_insertLotEntry.bind(12, company.sif);
    }
    m_insertLotEntry.bind(7, iso(labelTime));
    if (!m_random.chance(0.08))
        m_insertLotEntry.bind(8, iso(labelTime + m_random.between(1, 30) * hour / 60));
    m_insertLotEntry.bind(9, iso(productionDay));
    m_insertLotEntry.bind(11, iso(productionDay + shelfLifeDays(p.kind)));
    m_insertLotEntry.bind(13, quarter ? 0.15 : kilos(m_random.between(0.65, 1.2)));
    if (p.standardWeight > 0)
        m_insertLotEntry.bind(14, p.standardWeight);
    // A bought box differs from the weight in its box row by up to 3 percent, so 20 kg becomes
    // 19.4 to 20.6; otherwise both weights agree.
    m_insertLotEntry.bind(15, bought ? kilos(weight * m_random.between(0.97, 1.03)) : weight);
    m_insertLotEntry.bind(16, count);
    m_insertLotEntry.run();
}

} // namespace erpdb::erp::demo
