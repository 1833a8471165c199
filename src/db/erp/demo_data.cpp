// The demo ERP database: a group of Brazilian beef plants and a run of
// shipping days that ends on a fixed date, so a seed always gives the same
// file. One transaction, prepared statements, indexes built after the rows.
#include "db/erp/demo_data.h"

#include "db/datetime.h"
#include "db/erp/demo_catalog.h"
#include "db/erp/demo_prng.h"
#include "db/erp/demo_settings.h"
#include "db/erp/schema_internal.h"
#include "db/erp/sqlite_util.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <tuple>

namespace erpdb::erp {

namespace {

using namespace demo;

// The last shipping day of the demo (a Saturday); shipments run back from it.
constexpr CivilDateTime anchorDay{2026, 12, 5, 0, 0, 0};
constexpr int loadsPerDay = 12;
constexpr int minimumShippingDays = 6; // a week, Sundays off
constexpr double hour = 1.0 / 24;
constexpr int customerCount = 150;
constexpr int agentCount = 18;
constexpr int driverCount = 18;
constexpr int firstDriver = 101;
constexpr int corridors = 6, shelvesPerCorridor = 8, levels = 4, positions = 6;
constexpr int shelfItemCount = corridors * shelvesPerCorridor * levels * positions;

std::string iso(double days)
{
    return toIsoText(fromDayCount(days));
}

std::string ddmmyy(double days)
{
    const CivilDateTime dt = fromDayCount(days);
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d%02d", dt.day, dt.month, dt.year % 100);
    return text;
}

double kilos(double value)
{
    return std::round(value * 1000) / 1000;
}

// The shape of one load, drawn before any row is written so that the number
// of loads (and so the calendar) is known up front.
struct LoadShape {
    std::vector<std::vector<int>> orders; // per order, boxes per item
};

// A small bitmap (BMP, 24 bits) to stand for a company logo: a dark red
// field with a white band.
std::vector<std::uint8_t> logoBitmap()
{
    constexpr int width = 48, height = 24, rowBytes = width * 3;
    constexpr int pixelBytes = rowBytes * height, fileBytes = 54 + pixelBytes;
    std::vector<std::uint8_t> bmp(fileBytes, 0);
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, fileBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, pixelBytes);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool band = y >= 9 && y < 15;
            const std::size_t at = 54 + static_cast<std::size_t>(y * rowBytes + x * 3);
            bmp[at] = band ? 255 : 32;      // blue
            bmp[at + 1] = band ? 255 : 24;  // green
            bmp[at + 2] = band ? 255 : 140; // red
        }
    }
    return bmp;
}

class Generator {
public:
    Generator(sqlite3 *db, const DemoOptions &options)
        : m_db(db), m_options(options), m_random(options.seed),
          m_shapeRandom(options.seed ^ 0x5DEECE66Dull),
          m_insertLoad(db, R"(INSERT INTO "KELDA_VEN.ROMANEIO" VALUES (?1,?2,?3,?4,?5,?6,?7,?8))"),
          m_insertOrder(
              db, R"(INSERT INTO "KELDA_VEN.PEDIDO" VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10))"),
          m_insertItem(db, R"(INSERT INTO "KELDA_VEN.ITEM_PEDIDO" VALUES (?1,?2,?3,?4,?5))"),
          m_insertBox(
              db, R"(INSERT INTO "KELDA_VEN.ITEM_PEDIDO_LOTE" VALUES (?1,?2,?3,?4,?5,?6,?7,?8))"),
          m_insertLotEntry(db, R"(INSERT INTO "KELDA_PCP.LOTE_ENTRADA" VALUES
              (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16))"),
          m_insertQuarter(db, R"(INSERT INTO "KELDA_PCP.QUARTEIO" VALUES (?1,?2,?3,?4,?5))"),
          m_insertCarcass(db, R"(INSERT INTO "KELDA_PEC.REGISTRO_ABATE" VALUES (?1,?2,?3,?4,?5))"),
          m_insertSlaughterLot(db,
                               R"(INSERT INTO "KELDA_PEC.LOTE_ABATE" VALUES (?1,?2,?3,?4,?5,?6))"),
          m_insertTable(db, R"(INSERT INTO "KELDA_PCP.TABELA_PCP" VALUES (?1,?2,?3,?4))"),
          m_insertTableItem(db,
                            R"(INSERT INTO "KELDA_PCP.ITEM_TABELA_PCP" VALUES (?1,?2,?3,?4,?5))")
    {}

    void run()
    {
        companiesAndParameters();
        productsAndLines();
        salesStructure();
        staffAndUsers();
        shelves();
        shippedLoads();
    }

private:
    void exec(const char *sql) { execScript(m_db, sql); }

    void companiesAndParameters()
    {
        Statement company(m_db,
                          R"(INSERT INTO "KELDA_FIS.EMPRESA" VALUES (?1,?2,?3,?4,?5,?6,?7,?8))");
        Statement sales(m_db, R"(INSERT INTO "KELDA_VEN.PARAMETROS" VALUES (?1,?2,?3))");
        Statement trace(m_db, R"(INSERT INTO "KELDA_PCP.PARAMETROS" VALUES (?1,?2))");
        const auto logo = logoBitmap();
        for (const auto &c : companies()) {
            company.bind(1, c.code).bind(2, c.name).bind(3, c.tradeName).bind(4, c.cnpj);
            company.bind(5, c.city).bind(6, c.state).bind(7, c.sif);
            if (c.hasLogo)
                company.bindBlob(8, logo.data(), static_cast<int>(logo.size()));
            company.run();
            if (c.hasParameters) {
                sales.bind(1, c.code).bind(2, c.orderFilter ? c.orderFilter : "");
                if (c.showShippedProduct >= 0)
                    sales.bind(3, c.showShippedProduct);
                sales.run();
            }
            trace.bind(1, c.code).bind(2, c.traceabilityRule ? c.traceabilityRule : "").run();
        }
    }

    void productsAndLines()
    {
        Statement line(m_db, R"(INSERT INTO "KELDA_VEN.LINHA" VALUES (?1,?2,?3,?4))");
        for (const auto &l : lines())
            line.bind(1, l.id).bind(2, l.code).bind(3, l.description).bind(4, l.abbreviation).run();
        Statement product(m_db, R"(INSERT INTO "KELDA_VEN.PRODUTO" VALUES (?1,?2,?3,?4,?5,?6,?7))");
        for (const auto &p : products()) {
            product.bind(1, p.id).bind(2, p.code).bind(3, p.description).bind(4, p.line);
            product.bind(5, "KG").bind(6, p.pieceType).bind(7, p.classification).run();
        }
    }

    std::string personName(DemoRandom &random)
    {
        return std::string(random.pick(firstNames())) + ' ' + random.pick(surnames()) + ' '
               + random.pick(surnames());
    }

    std::string cnpj()
    {
        char text[24];
        std::snprintf(text, sizeof text, "%02d.%03d.%03d/0001-%02d", m_random.between(1, 99),
                      m_random.between(0, 999), m_random.between(0, 999), m_random.between(10, 99));
        return text;
    }

    void salesStructure()
    {
        Statement region(m_db, R"(INSERT INTO "KELDA_FIN.REGIAO_VENDA" VALUES (?1,?2))");
        for (const auto &r : regions())
            region.bind(1, r.id).bind(2, r.name).run();
        m_customersByRegion.assign(regions().size() + 1, {});
        Statement customer(m_db, R"(INSERT INTO "KELDA_FIN.CLIENTE" VALUES (?1,?2,?3,?4,?5))");
        for (int code = 1; code <= customerCount; ++code) {
            // Every region gets customers; the rest are spread at random.
            const auto &r = code <= static_cast<int>(regions().size())
                                ? regions()[static_cast<std::size_t>(code - 1)]
                                : m_random.pick(regions());
            const std::string place = m_random.pick(r.cities);
            const auto slash = place.find('/');
            const std::string name = std::string(m_random.pick(customerKinds())) + ' '
                                     + m_random.pick(customerNames()) + ' '
                                     + m_random.pick(companySuffixes());
            customer.bind(1, code).bind(2, name).bind(3, cnpj());
            customer.bind(4, place.substr(0, slash)).bind(5, place.substr(slash + 1)).run();
            m_customersByRegion[static_cast<std::size_t>(r.id)].push_back(code);
        }
        Statement agent(m_db, R"(INSERT INTO "KELDA_FIN.REPRESENTANTE" VALUES (?1,?2,?3))");
        static const std::vector<const char *> states = {"SP", "MG", "RJ", "PR", "GO", "BA"};
        for (int code = 1; code <= agentCount; ++code) {
            std::string name = personName(m_random);
            if (code % 3 == 0)
                name = std::string(m_random.pick(surnames())) + " Representações Comerciais Ltda";
            agent.bind(1, code).bind(2, name).bind(3, m_random.pick(states)).run();
        }
        Statement team(m_db, R"(INSERT INTO "KELDA_VEN.EQUIPE_VENDA" VALUES (?1,?2))");
        for (std::size_t i = 0; i < teams().size(); ++i)
            team.bind(1, static_cast<int>(i + 1)).bind(2, teams()[i]).run();
    }

    // An agent sells for one team.
    static int teamOfAgent(int agent) { return (agent - 1) % 6 + 1; }

    void staffAndUsers()
    {
        Statement employee(m_db,
                           R"(INSERT INTO "KELDA_RH.FUNCIONARIO" VALUES (?1,?2,?3,?4,?5,?6))");
        employee.bind(1, 1).bind(2, "Roberto Almeida Prado").bind(3, 1);
        employee.bind(4, "Gerente Comercial").bind(5, managerUser).bind(6, 1).run();
        employee.bind(1, 2).bind(2, "Sérgio Luiz Batista").bind(3, 1);
        employee.bind(4, "Supervisor de Vendas").bind(5, salesUser).bind(6, 0).run();
        for (int i = 0; i < driverCount; ++i) {
            employee.bind(1, firstDriver + i).bind(2, personName(m_random));
            employee.bind(3, companies()[static_cast<std::size_t>(i) % companies().size()].code);
            employee.bind(4, "Motorista").run();
        }
        exec(R"(
INSERT INTO "KELDA_FIN.REGIAO_USUARIO" (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES
  (1, 'VENDEDOR'), (2, 'VENDEDOR'), (3, 'VENDEDOR'), (4, 'CONVIDADO');
INSERT INTO "KELDA_VEN.EQUIPE_VENDA_USUARIO" (ID_EQUIPE_VENDA, USERNAME) VALUES
  (1, 'GERENTE'), (2, 'GERENTE'), (3, 'GERENTE'), (4, 'GERENTE'), (5, 'GERENTE'),
  (6, 'GERENTE'), (1, 'VENDEDOR'), (2, 'VENDEDOR'), (3, 'CONVIDADO');
INSERT INTO "KELDA.PERMISSAO_USUARIO_EMPRESA" (USERNAME, CODIGO_EMPRESA) VALUES
  ('GERENTE', 1), ('GERENTE', 2), ('GERENTE', 3), ('GERENTE', 4),
  ('VENDEDOR', 1), ('VENDEDOR', 2), ('VENDEDOR', 4), ('CONVIDADO', 1), ('CONVIDADO', 2);
)");
        const PasswordCost cost = m_options.passwordCost;
        createUser(m_db, managerUser, managerPassword, cost);
        createUser(m_db, salesUser, salesPassword, cost);
        createUser(m_db, guestUser, guestPassword, cost);
        createRole(m_db, roleName, rolePassword, cost);
        for (const char *user : {managerUser, salesUser, guestUser})
            grantRole(m_db, user, roleName);
    }

    void shelves()
    {
        Statement shelf(m_db, R"(INSERT INTO "KELDA_PCP.PRATELEIRA" VALUES (?1,?2,?3,?4))");
        Statement item(m_db, R"(INSERT INTO "KELDA_PCP.ITEM_PRATELEIRA" VALUES (?1,?2,?3,?4))");
        int shelfId = 0, itemId = 0;
        for (int c = 0; c < corridors; ++c) {
            const char corridor[2] = {static_cast<char>('A' + c), 0};
            for (int n = 1; n <= shelvesPerCorridor; ++n) {
                shelf.bind(1, ++shelfId).bind(2, 1).bind(3, corridor).bind(4, n).run();
                for (int level = 1; level <= levels; ++level) {
                    for (int position = 1; position <= positions; ++position)
                        item.bind(1, ++itemId)
                            .bind(2, shelfId)
                            .bind(3, level)
                            .bind(4, position)
                            .run();
                }
            }
        }
    }

    // The first loads carry the cases the report must be seen to handle, so
    // that even a small database has them.
    static constexpr int forcedLoads = 6;

    std::vector<LoadShape> drawShapes()
    {
        std::vector<LoadShape> shapes;
        std::int64_t left = m_options.boxes;
        while (left > 0) {
            LoadShape shape;
            const bool forced = shapes.size() < 2;
            const int orders = forced ? 3 : m_shapeRandom.between(1, 6);
            for (int o = 0; o < orders && left > 0; ++o) {
                std::vector<int> items;
                const int itemCount = forced && o == 0 ? 2 : m_shapeRandom.between(1, 5);
                for (int i = 0; i < itemCount && left > 0; ++i) {
                    int boxes = m_shapeRandom.between(3, 40);
                    if (forced && o == 0)
                        boxes = i == 0 ? 8 : 4;
                    boxes = static_cast<int>(std::min<std::int64_t>(boxes, left));
                    items.push_back(boxes);
                    left -= boxes;
                }
                shape.orders.push_back(std::move(items));
            }
            shapes.push_back(std::move(shape));
        }
        return shapes;
    }

    // Working days (Monday to Saturday) ending on the anchor day.
    static std::vector<double> shippingDays(int count)
    {
        std::vector<double> days;
        for (double day = toDayCount(anchorDay); static_cast<int>(days.size()) < count; day -= 1) {
            // Day 1 (1899-12-31) was a Sunday.
            if (static_cast<long long>(day) % 7 != 1)
                days.push_back(day);
        }
        std::reverse(days.begin(), days.end());
        return days;
    }

    const Company &companyOfLoad(std::size_t index)
    {
        static const int forced[forcedLoads] = {1, 2, 4, 1, 2, 3};
        if (index < forcedLoads)
            return companies()[static_cast<std::size_t>(forced[index] - 1)];
        int total = 0;
        for (const auto &c : companies())
            total += c.loadWeight;
        int draw = m_random.below(total);
        for (const auto &c : companies()) {
            if ((draw -= c.loadWeight) < 0)
                return c;
        }
        return companies().front();
    }

    std::string plate()
    {
        char text[12];
        auto letter = [&] { return static_cast<char>('A' + m_random.below(26)); };
        if (m_random.chance(0.7))
            std::snprintf(text, sizeof text, "%c%c%c%d%c%02d", letter(), letter(), letter(),
                          m_random.below(10), letter(), m_random.below(100));
        else
            std::snprintf(text, sizeof text, "%c%c%c-%04d", letter(), letter(), letter(),
                          m_random.below(10000));
        return text;
    }

    std::string digits(const char *prefix, int count)
    {
        std::string text = prefix;
        for (int i = 0; i < count; ++i)
            text += static_cast<char>('0' + m_random.below(10));
        return text;
    }

    const Product &orderedProduct(bool forcedQuarter, const Company &company)
    {
        if (forcedQuarter)
            return products()[company.code == 1 ? 26 : 28]; // hindquarters, piece type 4
        const auto &all = products();
        // Quarters are a small share of what leaves a boning plant.
        for (;;) {
            const Product &p = m_random.pick(all);
            if (p.kind != ProductKind::Quarter || m_random.chance(0.15))
                return p;
        }
    }

    // Sometimes the plant ships another product of the same line.
    const Product &shippedProduct(const Product &ordered)
    {
        if (ordered.kind == ProductKind::Quarter || !m_random.chance(0.08))
            return ordered;
        const auto &all = products();
        const std::size_t at = static_cast<std::size_t>(ordered.id - 1);
        if (at + 1 < all.size() && all[at + 1].line == ordered.line)
            return all[at + 1];
        if (at > 0 && all[at - 1].line == ordered.line)
            return all[at - 1];
        return ordered;
    }

    double boxWeight(const Product &p)
    {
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
        return 20;
    }

    int pieces(const Product &p)
    {
        switch (p.kind) {
        case ProductKind::Quarter: return 1;
        case ProductKind::Offal: return m_random.between(1, 4);
        case ProductKind::Processed: return m_random.between(5, 20);
        default: return m_random.between(2, 12);
        }
    }

    int slaughterLot(int company, double day, bool traced)
    {
        const auto key = std::make_tuple(company, static_cast<long long>(day), traced);
        const auto it = m_slaughterLots.find(key);
        if (it != m_slaughterLots.end())
            return it->second;
        const int id = ++m_lastSlaughterLot;
        const CivilDateTime dt = fromDayCount(day);
        const int number =
            (dt.year % 100) * 100000 + dt.month * 1000 + dt.day * 10 + (traced ? 1 : 2);
        m_insertSlaughterLot.bind(1, id).bind(2, company).bind(3, number).bind(4, iso(day));
        m_insertSlaughterLot.bind(5, traced ? 1 : 0).bind(6, m_random.pick(producers())).run();
        m_slaughterLots.emplace(key, id);
        return id;
    }

    int productionTable(int company, double day)
    {
        const auto key = std::make_pair(company, static_cast<long long>(day));
        const auto it = m_tables.find(key);
        if (it != m_tables.end())
            return it->second;
        const int id = 7000 + static_cast<int>(m_tables.size()) + 1;
        const CivilDateTime dt = fromDayCount(day);
        static const std::vector<const char *> kinds = {"Desossa Traseiro", "Desossa Dianteiro",
                                                        "Miúdos", "Porcionados"};
        char text[100];
        std::snprintf(text, sizeof text, "OP %04d/%05d - %s %02d/%02d", dt.year, id,
                      kinds[static_cast<std::size_t>(id % 4)], dt.day, dt.month);
        m_insertTable.bind(1, id).bind(2, company).bind(3, text).bind(4, iso(day)).run();
        m_tables.emplace(key, id);
        return id;
    }

    // The production table item of a product, with its own traceability code
    // or none.
    int productionTableItem(const Company &company, double day, double slaughterDay,
                            const Product &p)
    {
        const int table = productionTable(company.code, day);
        const auto key = std::make_pair(table, p.id);
        const auto it = m_tableItems.find(key);
        if (it != m_tableItems.end())
            return it->second;
        const int id = static_cast<int>(m_tableItems.size()) + 1;
        m_insertTableItem.bind(1, id).bind(2, table).bind(3, p.id);
        if (m_random.chance(0.55)) {
            char code[24];
            std::snprintf(code, sizeof code, "%04d%sL%03d", company.sif % 10000,
                          ddmmyy(slaughterDay).c_str(), m_random.between(1, 999));
            m_insertTableItem.bind(4, code);
        }
        m_insertTableItem.bind(5, iso(slaughterDay)).run();
        m_tableItems.emplace(key, id);
        return id;
    }

    struct BoxContext {
        const Company *company;
        const Product *shipped;
        double loadTime;
        int inLoad;    // index of the box within its load
        int loadIndex; // index of the load
    };

    void box(int itemId, const BoxContext &ctx)
    {
        const Company &company = *ctx.company;
        const Product &p = *ctx.shipped;
        const bool special = ctx.loadIndex < 2;
        const bool noLotEntry = special ? ctx.inLoad == 1 : m_random.chance(0.015);
        const bool noShelf = special ? ctx.inLoad == 2 : m_random.chance(0.08);
        const bool bought = special ? ctx.inLoad == 3 : m_random.chance(0.03);
        const bool quarter = p.kind == ProductKind::Quarter;

        const bool frozen = p.kind == ProductKind::Frozen || p.kind == ProductKind::Offal
                            || p.kind == ProductKind::Processed;
        const double productionDay =
            std::floor(ctx.loadTime) - (frozen ? m_random.between(5, 40) : m_random.between(1, 6));
        const double weight = boxWeight(p);
        const int count = pieces(p);

        std::string number;
        if (special && ctx.inLoad == 4) {
            number = ctx.loadIndex == 0 ? "77" : "5"; // shorter than a plant unit
        } else {
            char text[32];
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
        if (noLotEntry)
            return;

        const int lotEntry = ++m_lastLotEntry;
        const double labelTime = productionDay + m_random.between(6.0, 17.0) * hour;
        const double slaughterDay = productionDay - m_random.between(1, 2);
        m_insertLotEntry.bind(1, lotEntry).bind(2, id).bind(3, p.id);
        if (quarter) {
            // A carcass quarter: traced through its slaughter registration.
            const bool traced = m_quarters++ % 2 == 0;
            const int lot = slaughterLot(company.code, slaughterDay, traced);
            const int carcass = ++m_lastCarcass;
            m_insertCarcass.bind(1, carcass).bind(2, lot).bind(3, carcass % 1000 + 1);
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
            if (m_random.chance(0.7))
                m_insertLotEntry.bind(4,
                                      productionTableItem(company, productionDay, slaughterDay, p));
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
        m_insertLotEntry.bind(15, bought ? kilos(weight * m_random.between(0.97, 1.03)) : weight);
        m_insertLotEntry.bind(16, count);
        m_insertLotEntry.run();
    }

    std::string observation(int loadIndex, int orderIndex)
    {
        if (loadIndex == 0) {
            if (orderIndex == 0)
                return "Entrega agendada para as 6h no centro de distribuição; exigir comprovante "
                       "de temperatura abaixo de 7 °C, conferir o lacre e registrar qualquer "
                       "avaria no canhoto da nota fiscal.";
            if (orderIndex == 1)
                return "    Cliente novo: conferir a documentação do motorista na portaria.";
            return {};
        }
        return m_random.chance(0.35) ? m_random.pick(observations()) : std::string();
    }

    void shippedLoads()
    {
        const auto shapes = drawShapes();
        const int dayCount = std::max(
            minimumShippingDays, static_cast<int>((shapes.size() + loadsPerDay - 1) / loadsPerDay));
        const auto days = shippingDays(dayCount);
        int orderId = 230000, itemId = 0;
        for (std::size_t l = 0; l < shapes.size(); ++l) {
            const Company &company = companyOfLoad(l);
            const double day = days[l * days.size() / shapes.size()];
            const double loadTime = day + std::round(m_random.between(5.0, 18.0) * 60) / (24 * 60);
            const bool export_ = l == 1 || (l >= forcedLoads && m_random.chance(0.06));
            const int region = export_ ? 8 : m_random.between(1, 7);
            const int loadId = 48000 + static_cast<int>(l) + 1;
            m_insertLoad.bind(1, loadId).bind(2, company.code).bind(3, iso(loadTime));
            m_insertLoad.bind(4, region);
            if (!m_random.chance(0.02))
                m_insertLoad.bind(5, firstDriver + m_random.below(driverCount));
            const bool unsealed = l == 3 || (l >= forcedLoads && m_random.chance(0.02));
            if (!unsealed) {
                if (l != 3)
                    m_insertLoad.bind(6, plate());
                m_insertLoad.bind(7, digits("LCR", 6));
            }
            if (export_) {
                static const std::vector<const char *> owners = {"MSKU", "MSCU", "CMAU", "HLXU"};
                m_insertLoad.bind(8, digits(m_random.pick(owners), 7));
            }
            m_insertLoad.run();

            const auto &customers = m_customersByRegion[static_cast<std::size_t>(region)];
            int inLoad = 0;
            for (std::size_t o = 0; o < shapes[l].orders.size(); ++o) {
                const int customer = m_random.pick(customers);
                const int agent = m_random.between(1, agentCount);
                m_insertOrder.bind(1, ++orderId).bind(2, company.code).bind(3, loadId);
                m_insertOrder.bind(4, region).bind(5, teamOfAgent(agent)).bind(6, customer);
                m_insertOrder.bind(7, agent);
                m_insertOrder.bind(8, iso(day - m_random.between(1, 5)
                                          + std::round(m_random.between(8.0, 18.0) * 60) / 1440));
                if (l < 2 || !m_random.chance(0.03))
                    m_insertOrder.bind(9, iso(loadTime + m_random.between(10, 90) / 1440.0));
                m_insertOrder.bind(10, observation(static_cast<int>(l), static_cast<int>(o)));
                m_insertOrder.run();
                const auto &items = shapes[l].orders[o];
                for (std::size_t i = 0; i < items.size(); ++i) {
                    const bool forcedQuarter = l < 2 && o == 0 && i == 1;
                    const Product &ordered = orderedProduct(forcedQuarter, company);
                    const Product &shipped = shippedProduct(ordered);
                    m_insertItem.bind(1, ++itemId).bind(2, orderId).bind(3, ordered.id);
                    m_insertItem.bind(4, items[i]).bind(5, kilos(m_random.between(18.0, 95.0)));
                    m_insertItem.run();
                    for (int b = 0; b < items[i]; ++b)
                        box(itemId, {&company, &shipped, loadTime, inLoad++, static_cast<int>(l)});
                }
            }
        }
    }

    sqlite3 *m_db;
    DemoOptions m_options;
    DemoRandom m_random;
    DemoRandom m_shapeRandom;
    Statement m_insertLoad, m_insertOrder, m_insertItem, m_insertBox, m_insertLotEntry,
        m_insertQuarter, m_insertCarcass, m_insertSlaughterLot, m_insertTable, m_insertTableItem;
    std::vector<std::vector<int>> m_customersByRegion;
    std::map<std::tuple<int, long long, bool>, int> m_slaughterLots;
    std::map<std::pair<int, long long>, int> m_tables;
    std::map<std::pair<int, int>, int> m_tableItems;
    int m_lastBox = 0, m_lastLotEntry = 0, m_lastCarcass = 0, m_lastQuarter = 0;
    int m_lastSlaughterLot = 0, m_boxSerial = 0, m_quarters = 0;
};

} // namespace

void createDemoDatabase(const std::string &path, const DemoOptions &options)
{
    if (options.boxes < 0)
        throw std::invalid_argument("the number of boxes cannot be negative");
    if (std::filesystem::exists(path))
        throw std::runtime_error("file already exists: " + path);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    try {
        // Nothing to protect while the file is being made: a failure removes it.
        execScript(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                       "PRAGMA cache_size = -65536; BEGIN");
        createTables(db);
        Generator(db, options).run();
        createIndexes(db);
        execScript(db, "ANALYZE; COMMIT");
    } catch (...) {
        sqlite3_close(db);
        std::filesystem::remove(path);
        throw;
    }
    sqlite3_close(db);
}

} // namespace erpdb::erp
