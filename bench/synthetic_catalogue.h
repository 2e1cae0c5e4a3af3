#pragma once

// A made-up coins collection shaped like the real series: 64 dates from 1793 to 1857 (no 1815),
// varieties named the ways the catalogue names them, filter groups, and DRN strings (some with
// die states) from 1840 on. One date is much larger than the rest, as the late dates are.

#include "core/document.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace SyntheticCatalogue {

inline constexpr int largestDate = 1851;

inline QList<int> dates()
{
    QList<int> list;
    for (int d = 1793; d <= 1857; ++d) {
        if (d != 1815)
            list.append(d);
    }
    return list;
}

inline QString varietyName(int date, int i)
{
    // Mostly numbered names, with lettered sub-varieties, non-collectable and restrike entries.
    if (i % 17 == 16)
        return QStringLiteral("NC-%1").arg(i / 17 + 1);
    if (i % 23 == 22 && date < 1800)
        return QStringLiteral("Restrike %1").arg(i);
    if (i % 11 == 10)
        return QStringLiteral("S-%1a").arg(i);
    if (date >= 1816)
        return QStringLiteral("N%1").arg(i + 1);
    return QStringLiteral("S-%1").arg(i + 1);
}

inline QString drnString(int date, int i, int salt)
{
    const int count = date <= 1842 ? 4 : 6;
    QStringList tokens;
    for (int c = 0; c < count; ++c) {
        int v = 1 + (i * 7 + c * 3 + salt * 5) % 8;
        QString token = QString::number(v);
        if ((i + c + salt) % 5 == 0)
            token += QLatin1Char('+');
        tokens.append(token);
    }
    return tokens.join(QLatin1Char(' '));
}

inline QVariantMap record(int date, int i)
{
    QVariantMap rec{
        {QStringLiteral("obv"), QStringLiteral("%1/%2-obv.jpg").arg(date).arg(i)},
        {QStringLiteral("rev"), QStringLiteral("%1/%2-rev.jpg").arg(date).arg(i)},
        {QStringLiteral("rarity"), QStringLiteral("R%1").arg(1 + i % 8)},
        {QStringLiteral("finest"), qint64(20 + i % 45)},
        {QStringLiteral("filter"), QStringLiteral("g%1,s%2,l%3").arg(i % 3).arg(i % 4).arg(i % 2)},
    };
    if (date >= 1840) {
        if (i % 3 == 0) {
            rec.insert(QStringLiteral("drn_diestates"),
                       QStringLiteral("Early: %1, Middle: %2, Late: %3")
                           .arg(drnString(date, i, 0), drnString(date, i, 1), drnString(date, i, 2)));
        } else if (i % 7 != 6) {
            rec.insert(QStringLiteral("drn"), drnString(date, i, 0));
        }
    }
    return rec;
}

// scale 1 gives about 1,000 varieties, with 80 on the largest date.
inline DocumentList documents(int scale)
{
    DocumentList docs;
    for (const int date : dates()) {
        const int n = (date == largestDate ? 80 : 10 + (date * 7) % 11) * scale;
        QVariantMap varieties;
        for (int i = 0; i < n; ++i)
            varieties.insert(varietyName(date, i), record(date, i));
        QVariantMap fields{{QStringLiteral("varieties"), varieties}};
        fields.insert(QStringLiteral("order"),
                      QVariantList{QStringLiteral("g0"), QStringLiteral("g1"), QStringLiteral("g2"),
                                   QStringLiteral("s0"), QStringLiteral("s1"), QStringLiteral("s2"),
                                   QStringLiteral("s3"), QStringLiteral("l0"), QStringLiteral("l1")});
        fields.insert(QStringLiteral("filters"),
                      QVariantList{
                          QVariantMap{{QStringLiteral("g0"), QStringLiteral("Large date")},
                                      {QStringLiteral("g1"), QStringLiteral("Small date")},
                                      {QStringLiteral("g2"), QStringLiteral("Medium date")}},
                          QVariantMap{{QStringLiteral("s0"), QStringLiteral("Stars 0")},
                                      {QStringLiteral("s1"), QStringLiteral("Stars 1")},
                                      {QStringLiteral("s2"), QStringLiteral("Stars 2")},
                                      {QStringLiteral("s3"), QStringLiteral("Stars 3")}},
                          QVariantMap{{QStringLiteral("l0"), QStringLiteral("Plain")},
                                      {QStringLiteral("l1"), QStringLiteral("Cracked")}},
                      });
        docs.append(Document{QString::number(date), fields});
    }
    return docs;
}

// `dateCount` dates from the first, `perDate` varieties each: a catalogue of even dates.
inline DocumentList evenDocuments(int dateCount, int perDate)
{
    DocumentList docs;
    for (const int date : dates().mid(0, dateCount)) {
        QVariantMap varieties;
        for (int i = 0; i < perDate; ++i)
            varieties.insert(varietyName(date, i), record(date, i));
        docs.append(Document{QString::number(date), {{QStringLiteral("varieties"), varieties}}});
    }
    return docs;
}

inline int varietyCount(const DocumentList &docs)
{
    int n = 0;
    for (const Document &d : docs)
        n += int(d.fields.value(QStringLiteral("varieties")).toMap().size());
    return n;
}

} // namespace SyntheticCatalogue
