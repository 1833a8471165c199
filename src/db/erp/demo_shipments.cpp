// The demo's shipments: loads on the working days up to a fixed date, their
// orders and order items; the boxes come from BoxWriter.
#include "db/datetime.h"
#include "db/erp/demo_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace erpdb::erp::demo {

namespace {

// The last shipping day of the demo (a Saturday); shipments run back from it.
constexpr CivilDateTime anchorDay{2026, 12, 5, 0, 0, 0};
// The calendar grows with the number of loads at this rate, but never gets shorter than
// minimumShippingDays.
constexpr int loadsPerDay = 12;
constexpr int minimumShippingDays = 6; // a week, Sundays off

// The shape of one load, drawn before any row is written so that the number
// of loads (and so the calendar) is known up front.
struct LoadShape {
    // {{8, 4}, {17}} is a load of two orders: the first has two items of 8 and 4 boxes, the second
    // one item of 17.
    std::vector<std::vector<int>> orders; // per order, boxes per item
};

// Turns a number of boxes into loads, orders, items and boxes. The shapes are drawn first from
// their own generator; then one pass writes each load's row ahead of its orders, each order ahead
// of its items and each item ahead of its boxes, so a parent row is always handed over before its
// children. The box writer shares the main generator, so a change in what either of them draws
// shifts the values of all later rows.
class ShipmentWriter {
public:
    ShipmentWriter(RowSink &sink, DemoRandom &random, DemoRandom &shapeRandom, std::int64_t boxes,
                   const CustomersByRegion &customers)
        : m_random(random), m_shapeRandom(shapeRandom), m_boxes(boxes),
          m_customersByRegion(customers), m_boxWriter(sink, random),
          m_insertLoad(sink.table("KELDA_VEN.ROMANEIO", 8)),
          m_insertOrder(sink.table("KELDA_VEN.PEDIDO", 10)),
          m_insertItem(sink.table("KELDA_VEN.ITEM_PEDIDO", 5))
    {}

    void run() { shippedLoads(); }

private:
    // The first loads carry the cases the report must be seen to handle, so
    // that even a small database has them.
    static constexpr int forcedLoads = 6;

    // Draws loads until the boxes are used up, so the shapes add up to exactly the number asked
    // for. Zero or fewer boxes give no loads at all.
    std::vector<LoadShape> drawShapes()
    {
        std::vector<LoadShape> shapes;
        std::int64_t left = m_boxes;
        while (left > 0) {
            LoadShape shape;
            // The first two loads have three orders each, and the first order has one item of 8
            // boxes and one of 4. A very small number of boxes can still cut them short.
            const bool forced = shapes.size() < 2;
            const int orders = forced ? 3 : m_shapeRandom.between(1, 6);
            // Checking what is left in both loops avoids orders without items and items without
            // boxes; the last load may just end up smaller than drawn.
            for (int o = 0; o < orders && left > 0; ++o) {
                std::vector<int> items;
                const int itemCount = forced && o == 0 ? 2 : m_shapeRandom.between(1, 5);
                for (int i = 0; i < itemCount && left > 0; ++i) {
                    int boxes = m_shapeRandom.between(3, 40);
                    if (forced && o == 0)
                        boxes = i == 0 ? 8 : 4;
                    // With 5 boxes left, a draw of 17 becomes 5 and ends the drawing.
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
        // Walks back one day at a time and skips Sundays. A count of 6 gives Monday 30 November to
        // Saturday 5 December 2026.
        for (double day = toDayCount(anchorDay); static_cast<int>(days.size()) < count; day -= 1) {
            // Day 1 (1899-12-31) was a Sunday.
            if (static_cast<long long>(day) % 7 != 1)
                days.push_back(day);
        }
        // The days were collected latest first; ascending order makes load ids rise with the date.
        std::reverse(days.begin(), days.end());
        return days;
    }

    const Company &companyOfLoad(std::size_t index)
    {
        // The numbers are positions in companies() counted from 1. These loads draw nothing from
        // the generator for their company.
        static const int forced[forcedLoads] = {1, 2, 4, 1, 2, 3};
        if (index < forcedLoads)
            return companies()[static_cast<std::size_t>(forced[index] - 1)];
        int total = 0;
        for (const auto &c : companies())
            total += c.loadWeight;
        // Weighted choice: each company's weight is taken off the draw until it turns negative.
        // With weights 5 and 3, draws 0 to 4 pick the first and 5 to 7 the second. The weights
        // must add up to more than zero.
        int draw = m_random.below(total);
        for (const auto &c : companies()) {
            if ((draw -= c.loadWeight) < 0)
                return c;
        }
        // Not reached, since the draw is below the total and so turns negative at the last company
        // at the latest.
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
        // Digits are added as text, one draw each, so leading zeros survive and the length is
        // fixed.
        for (int i = 0; i < count; ++i)
            text += static_cast<char>('0' + m_random.below(10));
        return text;
    }

    const Product &orderedProduct(bool forcedQuarter, const Company &company)
    {
        // The fixed positions depend on the catalog's order: a product inserted ahead of them
        // would change what is ordered here.
        if (forcedQuarter)
            return products()[company.code == 1 ? 26 : 28]; // hindquarters, piece type 4
        const auto &all = products();
        // Quarters are a small share of what leaves a boning plant.
        for (;;) {
            // Rejected quarters are drawn again, so the number of draws varies. If a fifth of the
            // catalog were quarters, about 0.03 / 0.83 or 3.6 % of the picks would be. The extra
            // chance is drawn only for a quarter.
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
        // Relies on product ids being catalog positions plus one.
        const std::size_t at = static_cast<std::size_t>(ordered.id - 1);
        // Takes the next product if it is of the same line, otherwise the previous one. A product
        // with no such neighbour ships as ordered.
        if (at + 1 < all.size() && all[at + 1].line == ordered.line)
            return all[at + 1];
        if (at > 0 && all[at - 1].line == ordered.line)
            return all[at - 1];
        return ordered;
    }

    std::string observation(int loadIndex, int orderIndex)
    {
        // The first load has fixed texts: a long one, one with leading spaces, and none for its
        // third order, which is stored as NULL.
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
        // Rounds up to whole days: 73 loads need (73 + 11) / 12 = 7 days, while 25 would need 3
        // and get the minimum of 6.
        const int dayCount = std::max(
            minimumShippingDays, static_cast<int>((shapes.size() + loadsPerDay - 1) / loadsPerDay));
        const auto days = shippingDays(dayCount);
        // Both ids are raised before use and never restart, so the first order is 230001 and the
        // first item 1.
        int orderId = 230000, itemId = 0;
        for (std::size_t l = 0; l < shapes.size(); ++l) {
            const Company &company = companyOfLoad(l);
            // Spreads the loads evenly in date order. With 24 loads on 6 days, load index 5 falls
            // on day 5 * 6 / 24 = 1. The index stays in range because l is below the number of
            // loads.
            const double day = days[l * days.size() / shapes.size()];
            // A time between 5:00 and 18:00, rounded to whole minutes and added as a fraction of a
            // day: 6.51 hours become 391 minutes, or 06:31.
            const double loadTime = day + std::round(m_random.between(5.0, 18.0) * 60) / (24 * 60);
            // The second load is always an export and the other forced loads never are. Exports
            // use region 8, which the draw for other loads leaves out.
            const bool export_ = l == 1 || (l >= forcedLoads && m_random.chance(0.06));
            const int region = export_ ? 8 : m_random.between(1, 7);
            const int loadId = 48000 + static_cast<int>(l) + 1;
            m_insertLoad.bind(1, loadId).bind(2, company.code).bind(3, iso(loadTime));
            m_insertLoad.bind(4, region);
            // About one load in fifty has no driver; the column is left unbound and so NULL.
            if (!m_random.chance(0.02))
                m_insertLoad.bind(5, firstDriver + m_random.below(driverCount));
            // An unsealed load leaves both the plate and the seal NULL. The fourth load is always
            // one, so the case occurs as soon as there are four loads.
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
                // The team follows from the agent, so the two can't disagree: agent 8 belongs to
                // team (8 - 1) % 6 + 1 = 2.
                m_insertOrder.bind(4, region).bind(5, teamOfAgent(agent)).bind(6, customer);
                m_insertOrder.bind(7, agent);
                // One to five days before the load's day, between 8:00 and 18:00. Even the latest
                // order is therefore older than the earliest loading time.
                m_insertOrder.bind(8, iso(day - m_random.between(1, 5)
                                          + std::round(m_random.between(8.0, 18.0) * 60) / 1440));
                // Set 10 to 90 minutes after the loading time. About 3 % of the orders lack it,
                // but none in the first two loads.
                if (l < 2 || !m_random.chance(0.03))
                    m_insertOrder.bind(9, iso(loadTime + m_random.between(10, 90) / 1440.0));
                m_insertOrder.bind(10, observation(static_cast<int>(l), static_cast<int>(o)));
                m_insertOrder.run();
                const auto &items = shapes[l].orders[o];
                for (std::size_t i = 0; i < items.size(); ++i) {
                    const bool forcedQuarter = l < 2 && o == 0 && i == 1;
                    const Product &ordered = orderedProduct(forcedQuarter, company);
                    const Product &shipped = shippedProduct(ordered);
                    // The item row keeps the ordered product; a substitute shows only in the
                    // product handed to the box writer.
                    m_insertItem.bind(1, ++itemId).bind(2, orderId).bind(3, ordered.id);
                    m_insertItem.bind(4, items[i]).bind(5, kilos(m_random.between(18.0, 95.0)));
                    m_insertItem.run();
                    // One call per box. inLoad counts from 0 through all orders of the load and
                    // restarts with the next load.
                    for (int b = 0; b < items[i]; ++b)
                        m_boxWriter.write(
                            itemId, {&company, &shipped, loadTime, inLoad++, static_cast<int>(l)});
                }
            }
        }
    }

    DemoRandom &m_random;
    DemoRandom &m_shapeRandom;
    std::int64_t m_boxes;
    const CustomersByRegion &m_customersByRegion;
    BoxWriter m_boxWriter;
    RowWriter &m_insertLoad, &m_insertOrder, &m_insertItem;
};

} // namespace

void writeShipments(RowSink &sink, DemoRandom &random, DemoRandom &shapeRandom, std::int64_t boxes,
                    const CustomersByRegion &customers)
{
    // The temporary keeps only references to the arguments, which is enough because run() finishes
    // within this statement.
    ShipmentWriter(sink, random, shapeRandom, boxes, customers).run();
}

} // namespace erpdb::erp::demo
