#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Which font draws an icon, and with what text. Plain names are ligatures of the Material Icons
// font; that font has no outlined set, so the outlined shapes come from other packaged fonts
// under names of their own.
class IconFont : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    struct Glyph
    {
        QString family;
        QString text;
    };

    using QObject::QObject;

    Q_INVOKABLE static QString family(const QString &name) { return glyph(name).family; }
    Q_INVOKABLE static QString text(const QString &name) { return glyph(name).text; }

    static Glyph glyph(const QString &name);
    // Every name drawn from a font other than Material Icons.
    static const QHash<QString, Glyph> &otherFonts();
};
