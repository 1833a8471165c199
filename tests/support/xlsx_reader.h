/*
 * Each part is unpacked by a separate unzip process and parsed in one forward pass. readXlsx loads
 * the shared strings and the styles before the sheet, because cells refer to both by position. The
 * result is a plain value that keeps no tie to the file.
 */
#pragma once

// Reads back a workbook the plug-in wrote, from its XML parts (unzip -p):
// the first worksheet's cells and column widths, the sheet names, and each
// cell's number format. Texts may be shared or inline strings.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <stdexcept>

struct XlsxCell {
    // Tells which of text and number holds the value; the other keeps its default.
    bool isText = false;
    QString text;      // the text of a text cell
    double number = 0; // the value of a number cell
    QString format;    // number format code; empty for the general format
};

struct XlsxWorkbook {
    QStringList sheetNames;
    QMap<QString, XlsxCell> cells; // by reference, "A1"
    QMap<int, double> widths;      // by column, 1-based; set columns only

    bool has(const QString &ref) const { return cells.contains(ref); }
    // Throws for a cell that was not stored, so a test fails there instead of comparing an empty
    // cell. The reference points into this workbook.
    const XlsxCell &at(const QString &ref) const
    {
        const auto it = cells.find(ref);
        if (it == cells.end())
            throw std::out_of_range("no cell " + ref.toStdString());
        return *it;
    }
};

inline QByteArray xlsxPart(const QString &path, const QString &part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, part});
    // The wait also fails when unzip cannot be started, so a missing tool ends in this exception
    // too.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        throw std::runtime_error("unzip cannot read " + part.toStdString() + " of "
                                 + path.toStdString());
    return unzip.readAllStandardOutput();
}

inline bool xlsxHasPart(const QString &path, const QString &part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), path, part});
    // unzip -l exits with a non-zero code when no entry matches. An unreadable archive gives false
    // as well, so readXlsx reads the workbook part first, which throws.
    return unzip.waitForFinished(30000) && unzip.exitCode() == 0;
}

inline XlsxWorkbook readXlsx(const QString &path)
{
    XlsxWorkbook book;

    QXmlStreamReader workbook(xlsxPart(path, QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        workbook.readNext();
        if (workbook.isStartElement() && workbook.name() == QLatin1String("sheet"))
            book.sheetNames << workbook.attributes().value(QLatin1String("name")).toString();
    }

    QStringList shared;
    if (xlsxHasPart(path, QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader strings(xlsxPart(path, QStringLiteral("xl/sharedStrings.xml")));
        while (!strings.atEnd()) {
            strings.readNext();
            // Every item adds an entry, even one without text, so that later indexes stay right.
            // Text split into runs is joined: "To" and "tal" become "Total".
            if (strings.isStartElement() && strings.name() == QLatin1String("si"))
                shared << QString();
            if (strings.isStartElement() && strings.name() == QLatin1String("t"))
                shared.last() += strings.readElementText();
        }
    }

    // Style index -> number format code.
    QMap<int, QString> formatCodes;
    QStringList styleFormats;
    QXmlStreamReader styles(xlsxPart(path, QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    while (!styles.atEnd()) {
        styles.readNext();
        // Only formats declared in the file get a code; a built-in id such as 2 is not found below
        // and gives an empty one.
        if (styles.isStartElement() && styles.name() == QLatin1String("numFmt"))
            formatCodes[styles.attributes().value(QLatin1String("numFmtId")).toInt()] =
                styles.attributes().value(QLatin1String("formatCode")).toString();
        // True from the opening tag to the closing one. The xf elements of cellStyleXfs must stay
        // out, or they would shift the style indexes.
        if (styles.name() == QLatin1String("cellXfs"))
            inCellXfs = styles.isStartElement();
        if (inCellXfs && styles.isStartElement() && styles.name() == QLatin1String("xf"))
            styleFormats << formatCodes.value(
                styles.attributes().value(QLatin1String("numFmtId")).toInt());
    }

    QXmlStreamReader sheet(xlsxPart(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    // These outlive one token: the c element sets them, and the v or t inside it uses them.
    QString ref, type;
    XlsxCell cell;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        const auto attributes = sheet.attributes();
        if (sheet.name() == QLatin1String("col")) {
            const int min = attributes.value(QLatin1String("min")).toInt();
            const int max = attributes.value(QLatin1String("max")).toInt();
            // One col element can cover a range: min 2 and max 4 set columns 2, 3 and 4.
            for (int c = min; c <= max; ++c)
                book.widths[c] = attributes.value(QLatin1String("width")).toDouble();
        } else if (sheet.name() == QLatin1String("c")) {
            ref = attributes.value(QLatin1String("r")).toString();
            type = attributes.value(QLatin1String("t")).toString();
            // Clears what the previous cell left behind.
            cell = XlsxCell();
            // A cell without an s attribute reads as 0, the first style.
            cell.format = styleFormats.value(attributes.value(QLatin1String("s")).toInt());
        } else if (sheet.name() == QLatin1String("v")) {
            const QString value = sheet.readElementText();
            if (type == QLatin1String("s")) {
                cell.isText = true;
                // The value is an index here: 3 means the fourth shared string.
                cell.text = shared.value(value.toInt());
            } else if (type == QLatin1String("str")) {
                cell.isText = true;
                cell.text = value;
            } else {
                cell.number = value.toDouble();
            }
            // Stored only once a value is read, so a cell with a style but no content is absent
            // from cells.
            book.cells[ref] = cell;
        } else if (sheet.name() == QLatin1String("t") && type == QLatin1String("inlineStr")) {
            cell.isText = true;
            cell.text = sheet.readElementText();
            book.cells[ref] = cell;
        }
    }
    // atEnd() is also true after a parse error, so without this check a broken sheet would pass as
    // a short one.
    if (sheet.hasError())
        throw std::runtime_error("bad sheet XML: " + sheet.errorString().toStdString());
    return book;
}
