#pragma once

// A PDF file of pages drawn with the glyphs of TrueType fonts, fills and lines. The fonts are
// embedded as subsets of their own glyph outlines, with a map back to the characters so that
// the text can be searched and copied.

#include <QByteArray>
#include <QDateTime>
#include <QPageLayout>
#include <QRawFont>
#include <QString>

#include <vector>

namespace toko {

struct PdfFont {
    QRawFont raw; // any size: only the font file's tables are read
    std::vector<char16_t> characterOf; // by glyph: the character it shows, 0 when unknown
    std::vector<bool> used; // by glyph: drawn on some page
};

struct PdfPage {
    // Drawing operators in device pixels of the resolution, y going down from the top-left
    // corner of the page layout's paint area. Fonts are named /F0, /F1… by their place in fonts.
    QByteArray content;
};

struct PdfInfo {
    QString title;
    QString creator;
    QDateTime made;
};

// The whole file; its pages have the paper of the layout.
QByteArray pdfFile(const std::vector<PdfPage> &pages, std::vector<PdfFont> &fonts, const QPageLayout &layout,
    int resolution, const PdfInfo &info);

// Appends an integer or a number with up to three decimals as PDF content writes them.
void appendPdfNumber(QByteArray &out, long long value);
void appendPdfNumber(QByteArray &out, double value);

} // namespace toko
