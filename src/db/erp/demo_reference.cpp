// Reference data of the demo database: everything but the shipments.
#include "db/erp/demo_generator.h"
#include "db/erp/demo_settings.h"

#include <cstdio>
#include <utility>

namespace erpdb::erp::demo {

namespace {

// Writes the rows that shipments later refer to, table by table, through the writers the sink
// hands out. Catalog entries go in as they stand, while customers, agents and drivers are built
// from random picks. All those picks come from one generator, so the order of steps and of draws
// is part of the data: moving, adding or dropping a draw changes everything drawn after it for the
// same seed. Along the way the customer codes are collected by region, and that list is the result
// the shipments need.
constexpr int customerCount = 150;
constexpr int corridors = 6, shelvesPerCorridor = 8, levels = 4, positions = 6;
static_assert(corridors * shelvesPerCorridor * levels * positions == shelfItemCount);

// A small bitmap (BMP, 24 bits) to stand for a company logo: a dark red
// field with a white band.
std::vector<std::uint8_t> logoBitmap()
{
    // A row takes 48 * 3 = 144 bytes, already a multiple of 4, so the rows need no padding.
    // Another width could need it, and the size and offset arithmetic would have to follow.
    constexpr int width = 48, height = 24, rowBytes = width * 3;
    constexpr int pixelBytes = rowBytes * height, fileBytes = 54 + pixelBytes;
    std::vector<std::uint8_t> bmp(fileBytes, 0);
    auto put32 = [&](int at, std::uint32_t v) {
        // BMP numbers are little-endian, so the low byte goes first: the file size, 54 + 3456 =
        // 3510 (0x0DB6), is stored as B6 0D 00 00.
        for (int i = 0; i < 4; ++i)
            bmp[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, fileBytes);
    // Pixels start after the 14-byte file header and the 40-byte info header. Header fields not
    // set here stay zero from the fill, which for the compression field means plain RGB.
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    // A positive height means the rows are stored from the bottom up. The picture looks the same
    // either way, as the band has 9 rows on each side of it.
    put32(22, height);
    // One colour plane and 24 bits per pixel are 16-bit fields; both values fit in the low byte,
    // and the high byte is already zero.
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
// Keeps the sink, the generator and the growing customer list together for one run. It only refers
// to the sink and the generator, so both must outlive it.
class ReferenceWriter {
public:
    ReferenceWriter(RowSink &sink, DemoRandom &random) : m_sink(sink), m_random(random) {}

    // Only salesStructure() and staffAndUsers() draw random values, so swapping these two would
    // give other names for the same seed. The customer list is complete once salesStructure() has
    // returned.
    CustomersByRegion run(PasswordCost cost)
    {
        companiesAndParameters();
        productsAndLines();
        salesStructure();
        staffAndUsers(cost);
        shelves();
        return m_customersByRegion;
    }

private:
    void companiesAndParameters()
    {
        RowWriter &company = m_sink.table("KELDA_FIS.EMPRESA", 8);
        RowWriter &sales = m_sink.table("KELDA_VEN.PARAMETROS", 3);
        RowWriter &trace = m_sink.table("KELDA_PCP.PARAMETROS", 2);
        const auto logo = logoBitmap();
        for (const auto &c : companies()) {
            company.bind(1, c.code).bind(2, c.name).bind(3, c.tradeName).bind(4, c.cnpj);
            company.bind(5, c.city).bind(6, c.state).bind(7, c.sif);
            // A company without a logo leaves column 8 unbound, which the writer stores as NULL.
            // The previous company's logo can't leak in, because run() resets every field.
            if (c.hasLogo)
                company.bindBlob(8, logo.data(), static_cast<int>(logo.size()));
            company.run();
            if (c.hasParameters) {
                // A null filter is turned into an empty text because a string_view can't be made
                // from a null pointer; the writer then stores NULL.
                sales.bind(1, c.code).bind(2, c.orderFilter ? c.orderFilter : "");
                // A negative value means that the setting is absent and leaves NULL, while 0 is
                // stored as a real value.
                if (c.showShippedProduct >= 0)
                    sales.bind(3, c.showShippedProduct);
                sales.run();
            }
            // Every company gets a row here, even one that has no sales parameters.
            trace.bind(1, c.code).bind(2, c.traceabilityRule ? c.traceabilityRule : "").run();
        }
    }

    void productsAndLines()
    {
        RowWriter &line = m_sink.table("KELDA_VEN.LINHA", 4);
        for (const auto &l : lines())
            line.bind(1, l.id).bind(2, l.code).bind(3, l.description).bind(4, l.abbreviation).run();
        RowWriter &product = m_sink.table("KELDA_VEN.PRODUTO", 7);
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
        // The longest result has 18 characters, as in 12.345.678/0001-90, and fits the buffer with
        // its terminator. The last pair is drawn like the other groups, not computed as check
        // digits.
        std::snprintf(text, sizeof text, "%02d.%03d.%03d/0001-%02d", m_random.between(1, 99),
                      m_random.between(0, 999), m_random.between(0, 999), m_random.between(10, 99));
        return text;
    }

    void salesStructure()
    {
        RowWriter &region = m_sink.table("KELDA_FIN.REGIAO_VENDA", 2);
        for (const auto &r : regions())
            region.bind(1, r.id).bind(2, r.name).run();
        // Slot 0 stays empty so that a region id can be the index directly. This needs ids that
        // run from 1 to the number of regions.
        m_customersByRegion.assign(regions().size() + 1, {});
        RowWriter &customer = m_sink.table("KELDA_FIN.CLIENTE", 5);
        // The shipments pick a customer from the region of each load, and picking from an empty
        // list would divide by zero in below(). So customerCount must not fall below the number of
        // regions.
        for (int code = 1; code <= customerCount; ++code) {
            // Every region gets customers; the rest are spread at random.
            const auto &r = code <= static_cast<int>(regions().size())
                                ? regions()[static_cast<std::size_t>(code - 1)]
                                : m_random.pick(regions());
            const std::string place = m_random.pick(r.cities);
            // The text before the slash is the city and the text after it the state. Without a
            // slash both columns would get the whole text, since npos + 1 wraps round to 0.
            const auto slash = place.find('/');
            const std::string name = std::string(m_random.pick(customerKinds())) + ' '
                                     + m_random.pick(customerNames()) + ' '
                                     + m_random.pick(companySuffixes());
            customer.bind(1, code).bind(2, name).bind(3, cnpj());
            customer.bind(4, place.substr(0, slash)).bind(5, place.substr(slash + 1)).run();
            m_customersByRegion[static_cast<std::size_t>(r.id)].push_back(code);
        }
        RowWriter &agent = m_sink.table("KELDA_FIN.REPRESENTANTE", 3);
        static const std::vector<const char *> states = {"SP", "MG", "RJ", "PR", "GO", "BA"};
        for (int code = 1; code <= agentCount; ++code) {
            std::string name = personName(m_random);
            // Every third agent, 3, 6 and so on up to 18, is a firm instead of a person. The
            // person's name has been drawn by then, so its draws count even though the name is
            // replaced.
            if (code % 3 == 0)
                name = std::string(m_random.pick(surnames())) + " Representações Comerciais Ltda";
            agent.bind(1, code).bind(2, name).bind(3, m_random.pick(states)).run();
        }
        RowWriter &team = m_sink.table("KELDA_VEN.EQUIPE_VENDA", 2);
        // Team ids are list positions plus one. teamOfAgent() yields 1 to 6, so the list must hold
        // at least six teams for each order's team to exist.
        for (std::size_t i = 0; i < teams().size(); ++i)
            team.bind(1, static_cast<int>(i + 1)).bind(2, teams()[i]).run();
    }

    void staffAndUsers(PasswordCost cost)
    {
        RowWriter &employee = m_sink.table("KELDA_RH.FUNCIONARIO", 6);
        // Column 5 ties an employee to a database user and column 6 holds the flag for seeing
        // every region: 1 for the manager, 0 for the sales user.
        employee.bind(1, 1).bind(2, "Roberto Almeida Prado").bind(3, 1);
        employee.bind(4, "Gerente Comercial").bind(5, managerUser).bind(6, 1).run();
        employee.bind(1, 2).bind(2, "Sérgio Luiz Batista").bind(3, 1);
        employee.bind(4, "Supervisor de Vendas").bind(5, salesUser).bind(6, 0).run();
        for (int i = 0; i < driverCount; ++i) {
            // Drivers get the ids 101 to 118, the range from which the shipments draw. Columns 5
            // and 6 stay NULL, as drivers have no database user.
            employee.bind(1, firstDriver + i).bind(2, personName(m_random));
            // The remainder deals the drivers out to the companies in turn, so that each company
            // has some as long as there are no more companies than drivers.
            employee.bind(3, companies()[static_cast<std::size_t>(i) % companies().size()].code);
            employee.bind(4, "Motorista").run();
        }
        // Who sees which regions, belongs to which teams and may see which
        // companies.
        RowWriter &userRegion = m_sink.table("KELDA_FIN.REGIAO_USUARIO", 2);
        // The first pair spells out its type so that the list's element type can be deduced; the
        // other braces then convert to it.
        for (const auto &[region, user] :
             {std::pair{1, salesUser}, {2, salesUser}, {3, salesUser}, {4, guestUser}})
            userRegion.bind(1, region).bind(2, user).run();
        RowWriter &userTeam = m_sink.table("KELDA_VEN.EQUIPE_VENDA_USUARIO", 2);
        // The manager's teams are listed one by one, so a new team stays hidden from him until it
        // gets a pair here.
        for (const auto &[team, user] : {std::pair{1, managerUser},
                                         {2, managerUser},
                                         {3, managerUser},
                                         {4, managerUser},
                                         {5, managerUser},
                                         {6, managerUser},
                                         {1, salesUser},
                                         {2, salesUser},
                                         {3, guestUser}})
            userTeam.bind(1, team).bind(2, user).run();
        RowWriter &userCompany = m_sink.table("KELDA.PERMISSAO_USUARIO_EMPRESA", 2);
        // Here the user comes first and the company second, the reverse of the two lists above.
        for (const auto &[user, company] : {std::pair{managerUser, 1},
                                            {managerUser, 2},
                                            {managerUser, 3},
                                            {managerUser, 4},
                                            {salesUser, 1},
                                            {salesUser, 2},
                                            {salesUser, 4},
                                            {guestUser, 1},
                                            {guestUser, 2}})
            userCompany.bind(1, user).bind(2, company).run();
        // Users and the role are announced before the grants, because a sink may turn the calls
        // into statements in this order and a grant needs its user to exist.
        m_sink.user(managerUser, managerPassword, cost);
        m_sink.user(salesUser, salesPassword, cost);
        m_sink.user(guestUser, guestPassword, cost);
        m_sink.role(roleName, rolePassword, cost);
        for (const char *user : {managerUser, salesUser, guestUser})
            m_sink.grant(user, roleName);
    }

    void shelves()
    {
        RowWriter &shelf = m_sink.table("KELDA_PCP.PRATELEIRA", 4);
        RowWriter &item = m_sink.table("KELDA_PCP.ITEM_PRATELEIRA", 4);
        // Both ids run on across all corridors. Corridor B's first shelf is shelf 9, and its first
        // item is 8 * 4 * 6 + 1 = 193; the last item is 1152, equal to shelfItemCount.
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

    RowSink &m_sink;
    DemoRandom &m_random;
    CustomersByRegion m_customersByRegion;
};

} // namespace

CustomersByRegion writeReferenceData(RowSink &sink, DemoRandom &random, PasswordCost cost)
{
    return ReferenceWriter(sink, random).run(cost);
}

} // namespace erpdb::erp::demo
