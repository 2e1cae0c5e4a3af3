/*
 * Resolves an icon name to a font family and the text to draw. A small table lists the names
 * served by other fonts, and a name not found there is itself used as the text in Material Icons.
 */
#include "state/icon_font.h"

using namespace Qt::StringLiterals;

const QHash<QString, IconFont::Glyph> &IconFont::otherFonts()
{
    static const QString mdi = u"Material Design Icons"_s;
    // Shapes no icon font of ours carries outlined; the standard symbols of the text font have them.
    static const QString symbols = u"DejaVu Sans"_s;
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const QHash<QString, Glyph> table{
        {u"filter"_s, {mdi, QString(QChar(0xF232))}},
        {u"filter-outline"_s, {mdi, QString(QChar(0xF233))}},
        {u"checkbox-blank-circle-outline"_s, {mdi, QString(QChar(0xF130))}},
        {u"checkbox-multiple-blank-circle-outline"_s, {mdi, QString(QChar(0xF63C))}},
        {u"note-outline"_s, {mdi, QString(QChar(0xF39B))}},
        {u"note-text"_s, {mdi, QString(QChar(0xF39E))}},
        {u"view-grid"_s, {mdi, QString(QChar(0xF570))}},
        {u"nightlight-outline"_s, {symbols, QString(QChar(0x263E))}},
        {u"circled-digit-one"_s, {symbols, QString(QChar(0x2460))}},
    };
    return table;
}

IconFont::Glyph IconFont::glyph(const QString &name)
{
    // A misspelt name is not reported: it falls through to Material Icons like any plain name.
    const auto it = otherFonts().constFind(name);
    return it != otherFonts().cend() ? *it : Glyph{u"Material Icons"_s, name};
}
