/*
 * Fills a Qt Test data table in which each row spoils one name and leaves the other two
 * acceptable, so a refusal can only come from that name.
 */
#include "support/hostile_names.h"

#include <QTest>

using namespace Qt::StringLiterals;

void StoreTest::addHostileNameRows(const QString &fine)
{
    // Each row's values must follow this column order, as Qt Test matches them by position and
    // type.
    QTest::addColumn<QString>("collection");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("field");
    QTest::newRow("slash in id") << fine << u"a/b"_s << fine;
    QTest::newRow("dot-dot id") << fine << u".."_s << fine;
    QTest::newRow("dot id") << fine << u"."_s << fine;
    QTest::newRow("reserved id") << fine << u"__x__"_s << fine;
    QTest::newRow("2 KB id") << fine << QString(2048, u'x') << fine;
    // 750 two-byte letters and one single byte make 1,501 bytes but only 751 characters, so a
    // limit counted in characters would miss it.
    QTest::newRow("1,501 bytes of UTF-8") << fine << QString(750, u'é') + u'x' << fine;
    QTest::newRow("empty id") << fine << QString() << fine;
    QTest::newRow("slash in collection") << u"coins/1794/notes"_s << fine << fine;
    QTest::newRow("dot collection") << u"."_s << fine << fine;
    QTest::newRow("empty collection") << QString() << fine << fine;
    QTest::newRow("reserved collection") << u"__all__"_s << fine << fine;
    QTest::newRow("empty field") << fine << fine << QString();
    QTest::newRow("reserved field") << fine << fine << u"__name__"_s;
}
