#include "layout_loader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <stdexcept>

namespace rpt {

namespace {

class Loader {
public:
    explicit Loader(QString origin) : m_origin(std::move(origin)) {}

    std::unique_ptr<ReportDef> report(const QJsonObject &o, const FontStyle &inherited, bool child);

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw std::runtime_error(QStringLiteral("Layout %1: %2").arg(m_origin, what).toStdString());
    }
    void checkKeys(const QJsonObject &o, const QSet<QString> &allowed, const QString &where) const;
    FontStyle font(const QJsonValue &v, FontStyle base) const;
    QRgb color(const QJsonValue &v, const QString &where) const;
    std::unique_ptr<BandDef> band(const QJsonValue &v, const FontStyle &font, const QString &where);
    std::unique_ptr<ItemDef> item(const QJsonObject &o, const FontStyle &font);
    void items(const QJsonValue &v, const FontStyle &font,
               std::vector<std::unique_ptr<ItemDef>> &out);

    QString m_origin;
    QSet<QString> m_names;
};

const QSet<QString> reportKeys{"name",       "dataset", "page",    "font",       "title",
                               "pageHeader", "detail",  "summary", "pageFooter", "groups"};
const QSet<QString> pageKeys{"paper", "orientation", "margins", "documentName"};
const QSet<QString> bandKeys{"name", "height", "grows", "visible", "items"};
const QSet<QString> groupKeys{"name", "field", "header", "footer"};
const QSet<QString> fontKeys{"family", "size", "bold", "italic", "underline"};
const QSet<QString> itemKeys{"type",
                             "name",
                             "left",
                             "top",
                             "width",
                             "height",
                             "visible",
                             "tag",
                             "caption",
                             "lines",
                             "field",
                             "format",
                             "resetGroup",
                             "count",
                             "system",
                             "pageWord",
                             "font",
                             "color",
                             "align",
                             "autoSize",
                             "wordWrap",
                             "stretch",
                             "weight",
                             "position",
                             "shape",
                             "pen",
                             "fill",
                             "picture",
                             "stretchImage",
                             "keepAspect",
                             "shiftRelativeTo",
                             "items",
                             "border",
                             "report"};

void Loader::checkKeys(const QJsonObject &o, const QSet<QString> &allowed,
                       const QString &where) const
{
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!allowed.contains(it.key()))
            fail(QStringLiteral("unknown key \"%1\" in %2").arg(it.key(), where));
}

FontStyle Loader::font(const QJsonValue &v, FontStyle base) const
{
    if (v.isUndefined())
        return base;
    const QJsonObject o = v.toObject();
    checkKeys(o, fontKeys, QStringLiteral("font"));
    base.family = o.value("family").toString(base.family);
    base.size = o.value("size").toDouble(base.size);
    base.bold = o.value("bold").toBool(base.bold);
    base.italic = o.value("italic").toBool(base.italic);
    base.underline = o.value("underline").toBool(base.underline);
    return base;
}

QRgb Loader::color(const QJsonValue &v, const QString &where) const
{
    const QColor c = QColor::fromString(v.toString());
    if (!c.isValid())
        fail(QStringLiteral("invalid colour in %1").arg(where));
    return c.rgba();
}

std::unique_ptr<BandDef> Loader::band(const QJsonValue &v, const FontStyle &font,
                                      const QString &where)
{
    if (v.isUndefined() || v.isNull())
        return nullptr;
    const QJsonObject o = v.toObject();
    checkKeys(o, bandKeys, where);
    auto b = std::make_unique<BandDef>();
    b->name = o.value("name").toString(where);
    b->height = o.value("height").toDouble();
    b->grows = o.value("grows").toBool(true);
    b->visible = o.value("visible").toBool(true);
    items(o.value("items"), font, b->items);
    int subreports = 0;
    for (const auto &i : b->items)
        subreports += i->type == ItemType::SubReport;
    if (subreports > 1)
        fail(QStringLiteral("band %1 holds more than one subreport").arg(b->name));
    return b;
}

void Loader::items(const QJsonValue &v, const FontStyle &font,
                   std::vector<std::unique_ptr<ItemDef>> &out)
{
    for (const QJsonValue &i : v.toArray())
        out.push_back(item(i.toObject(), font));
}

std::unique_ptr<ItemDef> Loader::item(const QJsonObject &o, const FontStyle &inherited)
{
    static const QHash<QString, ItemType> types{{"label", ItemType::Label},
                                                {"dbText", ItemType::DBText},
                                                {"dbMemo", ItemType::DBMemo},
                                                {"memo", ItemType::Memo},
                                                {"sum", ItemType::Sum},
                                                {"line", ItemType::Line},
                                                {"shape", ItemType::Shape},
                                                {"image", ItemType::Image},
                                                {"systemField", ItemType::SystemField},
                                                {"region", ItemType::Region},
                                                {"subReport", ItemType::SubReport}};
    auto d = std::make_unique<ItemDef>();
    d->name = o.value("name").toString();
    const QString where = QStringLiteral("item \"%1\"").arg(d->name);
    checkKeys(o, itemKeys, where);
    if (d->name.isEmpty())
        fail(QStringLiteral("an item of type \"%1\" has no name").arg(o.value("type").toString()));
    if (m_names.contains(d->name))
        fail(QStringLiteral("two items are named \"%1\"").arg(d->name));
    m_names.insert(d->name);
    const auto type = types.constFind(o.value("type").toString());
    if (type == types.cend())
        fail(QStringLiteral("unknown type \"%1\" of %2").arg(o.value("type").toString(), where));
    d->type = *type;
    d->left = o.value("left").toDouble();
    d->top = o.value("top").toDouble();
    d->designTop = d->top;
    d->width = o.value("width").toDouble();
    d->height = o.value("height").toDouble();
    d->visible = o.value("visible").toBool(true);
    d->tag = o.value("tag").toInt();
    d->font = font(o.value("font"), inherited);
    if (o.contains("color"))
        d->color = color(o.value("color"), where);
    const QString align = o.value("align").toString("left");
    d->align = align == "right"    ? Qt::AlignRight
               : align == "center" ? Qt::AlignHCenter
                                   : Qt::AlignLeft;
    d->autoSize = o.value("autoSize").toBool(false);
    d->wordWrap = o.value("wordWrap").toBool(false);
    d->stretch =
        o.value("stretch").toBool(d->type == ItemType::Memo || d->type == ItemType::DBMemo);
    d->caption = o.value("caption").toString();
    if (o.contains("lines")) {
        QStringList lines;
        for (const QJsonValue &l : o.value("lines").toArray())
            lines << l.toString();
        d->caption = lines.join(u'\n');
    }
    d->field = o.value("field").toString();
    d->format = o.value("format").toString();
    d->resetGroup = o.value("resetGroup").toString();
    d->count = o.value("count").toBool(false);
    if (o.contains("system")) {
        const QString s = o.value("system").toString();
        if (s == "printDateTime")
            d->system = SystemKind::PrintDateTime;
        else if (s == "pageNumber")
            d->system = SystemKind::PageNumber;
        else if (s == "pageDescription")
            d->system = SystemKind::PageDescription;
        else
            fail(QStringLiteral("unknown system field \"%1\" of %2").arg(s, where));
    }
    d->pageWord = o.value("pageWord").toString(d->pageWord);
    d->lineWeight = o.value("weight").toDouble(d->lineWeight);
    const QString position = o.value("position").toString("top");
    d->linePosition = position == "bottom"  ? LinePosition::Bottom
                      : position == "left"  ? LinePosition::Left
                      : position == "right" ? LinePosition::Right
                                            : LinePosition::Top;
    const QString shape = o.value("shape").toString("rectangle");
    d->shape = shape == "ellipse"     ? ShapeKind::Ellipse
               : shape == "roundRect" ? ShapeKind::RoundRect
                                      : ShapeKind::Rectangle;
    if (o.contains("pen")) {
        const QJsonValue pen = o.value("pen");
        d->pen = !(pen.isBool() && !pen.toBool()) && pen.toString() != "none";
        if (pen.isString() && d->pen)
            d->penColor = color(pen, where);
    }
    if (o.contains("fill")) {
        d->filled = true;
        d->fillColor = color(o.value("fill"), where);
    }
    if (o.contains("picture")) {
        const QString path = o.value("picture").toString();
        if (!d->picture.load(path))
            fail(QStringLiteral("cannot read picture %1 of %2").arg(path, where));
    }
    d->stretchImage = o.value("stretchImage").toBool(true);
    d->keepAspect = o.value("keepAspect").toBool(false);
    d->shiftRelativeTo = o.value("shiftRelativeTo").toString();
    d->border = o.value("border").toBool(false);
    if (d->type == ItemType::Region)
        items(o.value("items"), inherited, d->children);
    if (d->type == ItemType::SubReport) {
        if (!o.value("report").isObject())
            fail(QStringLiteral("subreport %1 has no report").arg(d->name));
        d->subreport = report(o.value("report").toObject(), inherited, true);
    }
    return d;
}

std::unique_ptr<ReportDef> Loader::report(const QJsonObject &o, const FontStyle &inherited,
                                          bool child)
{
    checkKeys(o, reportKeys, QStringLiteral("report"));
    auto r = std::make_unique<ReportDef>();
    r->name = o.value("name").toString();
    r->dataset = o.value("dataset").toString();
    const FontStyle base = font(o.value("font"), inherited);
    if (o.contains("page")) {
        const QJsonObject p = o.value("page").toObject();
        checkKeys(p, pageKeys, QStringLiteral("page"));
        const QString paper = p.value("paper").toString("A4");
        const QPageSize size = paper == "A4"       ? QPageSize(QPageSize::A4)
                               : paper == "Letter" ? QPageSize(QPageSize::Letter)
                               : paper == "Legal"  ? QPageSize(QPageSize::Legal)
                                                   : QPageSize(QPageSize::A3);
        if (paper != "A4" && paper != "Letter" && paper != "Legal" && paper != "A3")
            fail(QStringLiteral("unknown paper \"%1\"").arg(paper));
        r->page.paper = size.id();
        r->page.orientation = p.value("orientation").toString("portrait") == "landscape"
                                  ? QPageLayout::Landscape
                                  : QPageLayout::Portrait;
        const QJsonObject m = p.value("margins").toObject();
        r->page.margins =
            QMarginsF(m.value("left").toDouble(6.35), m.value("top").toDouble(6.35),
                      m.value("right").toDouble(6.35), m.value("bottom").toDouble(6.35));
        r->page.documentName = p.value("documentName").toString(r->page.documentName);
    }
    r->title = band(o.value("title"), base, "title");
    if (!child) {
        r->pageHeader = band(o.value("pageHeader"), base, "pageHeader");
        r->pageFooter = band(o.value("pageFooter"), base, "pageFooter");
    } else if (o.contains("pageHeader") || o.contains("pageFooter")) {
        fail(QStringLiteral("a subreport prints in its parent's pages and has no page bands"));
    }
    r->detail = band(o.value("detail"), base, "detail");
    r->summary = band(o.value("summary"), base, "summary");
    for (const QJsonValue &gv : o.value("groups").toArray()) {
        const QJsonObject g = gv.toObject();
        checkKeys(g, groupKeys, QStringLiteral("group"));
        GroupDef group;
        group.name = g.value("name").toString();
        group.field = g.value("field").toString();
        if (group.field.isEmpty())
            fail(QStringLiteral("group %1 has no break field").arg(group.name));
        group.header = band(g.value("header"), base, group.name + "Header");
        group.footer = band(g.value("footer"), base, group.name + "Footer");
        r->groups.push_back(std::move(group));
    }
    return r;
}

} // namespace

std::unique_ptr<ReportDef> parseLayout(const QByteArray &json, const QString &origin)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (doc.isNull())
        throw std::runtime_error(QStringLiteral("Layout %1: %2 at offset %3")
                                     .arg(origin, error.errorString())
                                     .arg(error.offset)
                                     .toStdString());
    return Loader(origin).report(doc.object(), FontStyle{}, false);
}

std::unique_ptr<ReportDef> loadLayout(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Layout %1: %2").arg(path, file.errorString()).toStdString());
    return parseLayout(file.readAll(), path);
}

} // namespace rpt
