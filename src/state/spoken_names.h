#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The screen reader's names of things, for the pages to hand to their items (`Spoken` in QML).
class SpokenNames : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Spoken)
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString coin(int year, const QString &variety) const;
    // The scale's label of a grade ("VF20") as said aloud; "not graded" when `graded` is false.
    Q_INVOKABLE QString gradeLabel(bool graded, const QString &label) const;
    // A grade number as said aloud ("VF 20", "grade 9" off the scale).
    Q_INVOKABLE QString grade(int grade) const;
    Q_INVOKABLE QString action(const QString &action, int year, const QString &variety) const;
    Q_INVOKABLE QString photo(int year, const QString &variety, int side) const;
    Q_INVOKABLE QString share(const QString &label, int graded, int total, int percent) const;
    Q_INVOKABLE QString pickerTitle(int year, const QString &variety) const;
    Q_INVOKABLE QString pickerSet(int year, const QString &variety, int grade) const;
    Q_INVOKABLE QString pickerClear(int year, const QString &variety) const;
};
