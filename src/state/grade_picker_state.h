#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The open grade picker: the grade it shows and the press-and-hold repeat of its step buttons.
// One instance lives inside each dialog, so closing the dialog stops a pending repeat with it.
class GradePickerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int initialGrade READ initialGrade WRITE setInitialGrade NOTIFY initialGradeChanged)
    Q_PROPERTY(int grade READ grade NOTIFY gradeChanged)
    Q_PROPERTY(bool isPressed READ isPressed NOTIFY pressedChanged)
public:
    explicit GradePickerState(QObject *parent = nullptr);

    int initialGrade() const { return m_initialGrade; }
    // The shown grade starts over at the new initial grade.
    void setInitialGrade(int grade);
    int grade() const { return m_grade; }
    bool isPressed() const { return m_isPressed; }

    // Pointer down on "Lower" or "Higher": one step at once, then repeats while held.
    Q_INVOKABLE void pressLower() { press(false); }
    Q_INVOKABLE void pressHigher() { press(true); }
    // Pointer up or cancelled.
    Q_INVOKABLE void release();

    // The wait before the next repeat step, 0 when none is pending.
    int pendingWaitMs() const { return m_repeat.isActive() ? m_repeat.interval() : 0; }

signals:
    void initialGradeChanged();
    void gradeChanged();
    void pressedChanged();

private:
    void press(bool increasing);
    void bumpGrade();
    void repeatWhilePressed();

    int m_initialGrade = 0;
    int m_grade = 0;
    bool m_isPressed = false;
    bool m_isIncreasing = true;
    // A single timer instead of one waiting loop per press: a new press while an earlier wait is
    // pending restarts the schedule, so two loops can never step the grade side by side.
    QTimer m_repeat;
};
