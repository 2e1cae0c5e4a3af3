#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// A stored document decoded to plain values. Field values are QVariants holding exactly one of:
//   QString, qint64 (QMetaType::LongLong), double, bool, QVariantList, QVariantMap,
//   or a null QVariant (QVariant::fromValue(nullptr)) for a stored null.
// Timestamps stay as their RFC 3339 text (QString). Integers are never widened to double.
struct Document
{
    QString id;
    QVariantMap fields;
    // When the stored document last changed (RFC 3339 text), as its store said; "" when unknown.
    QString updateTime = {};
};

using DocumentList = QList<Document>;
