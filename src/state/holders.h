/*
 * Wraps single values in QObjects so that QML bindings and C++ slots can follow them through
 * valueChanged. The four classes share one pattern: the setter compares, stores, then emits, so a
 * slot that reads value() gets the new one. The comparison also ends loops between two holders
 * that set each other to the same value.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Named value holders that pages watch. A setter notifies only on a real change, except `reset`,
// which notifies even when the value is the same (a holder that is discarded and set again).

class BoolHolder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(bool value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit BoolHolder(bool initial = false, QObject *parent = nullptr) : QObject(parent), m_value(initial) { }
    bool value() const { return m_value; }
    void setValue(bool v)
    {
        if (v == m_value)
            return;
        m_value = v;
        emit valueChanged();
    }
signals:
    void valueChanged();

private:
    bool m_value;
};

// The one holder here with reset(), for values whose watchers must start over even when the number
// stays the same.
class IntHolder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit IntHolder(int initial = 0, QObject *parent = nullptr) : QObject(parent), m_value(initial) { }
    int value() const { return m_value; }
    void setValue(int v)
    {
        if (v == m_value)
            return;
        m_value = v;
        emit valueChanged();
    }
    Q_INVOKABLE void reset(int v)
    {
        // No comparison here: resetting 1900 to 1900 still emits, and slots connected to
        // valueChanged run again.
        m_value = v;
        emit valueChanged();
    }
signals:
    void valueChanged();

private:
    int m_value;
};

class RealHolder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit RealHolder(double initial = 0, QObject *parent = nullptr) : QObject(parent), m_value(initial) { }
    double value() const { return m_value; }
    void setValue(double v)
    {
        // Exact comparison, without tolerance: the smallest difference notifies. NaN never equals
        // itself, so setting it notifies each time.
        if (v == m_value)
            return;
        m_value = v;
        emit valueChanged();
    }
signals:
    void valueChanged();

private:
    double m_value;
};

// Distinguishes a null string from an empty one, and isNull shares valueChanged so both properties
// refresh together.
class StringHolder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool isNull READ isNull NOTIFY valueChanged)
public:
    explicit StringHolder(const QString &initial = QString(), QObject *parent = nullptr)
        : QObject(parent), m_value(initial)
    { }
    QString value() const { return m_value; }
    // A null string stands for "none" where a holder may hold no value at all.
    bool isNull() const { return m_value.isNull(); }
    void setValue(const QString &v)
    {
        // QString's == treats null and empty as equal, so nullness is compared too. Without that,
        // going from null to "" would be dropped and isNull would stay true.
        if (v == m_value && v.isNull() == m_value.isNull())
            return;
        m_value = v;
        emit valueChanged();
    }
signals:
    void valueChanged();

private:
    QString m_value;
};
