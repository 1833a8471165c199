// The fonts of a PDF file. Each face is embedded once, as a subset of the
// glyphs drawn with it; each face and size is a font resource of its own
// whose glyph widths are the glyphs' advances at that size, so the glyphs
// of a text fall where its layout put them from one position per text
// rather than one per glyph. Glyphs are named by their ids in the face
// (the ids a QGlyphRun holds); what characters they show is kept for text
// extraction (copying, searching, pdftotext).
#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QString>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

class QGlyphRun;

namespace rpt::pdf {

class File;

class Fonts {
public:
    struct Face;
    struct Resource {
        Face *face = nullptr;
        QRawFont raw; // at `size`
        double size = 0;
        int id = 0;
        QByteArray name; // "/F1"
        // The face's own weight, from its tables: a bold font drawn with a
        // face that is not has its bold made up (as Qt makes it up).
        bool bold = false;
        // Advance of each glyph drawn so far in 1/1000 of the size; NaN
        // for glyphs not drawn.
        std::vector<double> widths;
    };

    explicit Fonts(File &file);
    ~Fonts();
    Fonts(const Fonts &) = delete;
    Fonts &operator=(const Fonts &) = delete;

    // The resource for a run's font, or null when the face cannot be
    // embedded (no glyph outlines to make its font program of): such
    // glyphs are drawn as outlines.
    Resource *resource(const QRawFont &font);
    // The width of `glyph` in the resource, in 1/1000 of its size, known
    // from the first time it is drawn.
    double width(Resource &resource, quint32 glyph);
    // Notes which characters of `text` the run's glyphs show.
    void mapCharacters(Resource &resource, const QGlyphRun &run, const QString &text);

    // Every resource as "/F1 12 0 R " for the resources dictionary.
    QByteArray resourceEntries() const;
    // Writes every font used.
    void finish();

private:
    Face &face(const QRawFont &font);
    void writeFace(Face &face);
    void writeResource(const Resource &resource);

    File &m_file;
    std::vector<std::unique_ptr<Face>> m_faces;
    std::vector<std::unique_ptr<Resource>> m_resources;
    // Every raw font seen and its resource (null: drawn as outlines).
    std::deque<std::pair<QRawFont, Resource *>> m_known;
    std::pair<QRawFont, Resource *> *m_last = nullptr;
};

} // namespace rpt::pdf
