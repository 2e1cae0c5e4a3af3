#include "state/grade_picker_state.h"

#include "core/grade_picker.h"

GradePickerState::GradePickerState(QObject *parent) : QObject(parent)
{
    m_repeat.setSingleShot(true);
    // A coarse timer may fire early by a twentieth of its wait, which at 75 ms is felt as jitter.
    m_repeat.setTimerType(Qt::PreciseTimer);
    connect(&m_repeat, &QTimer::timeout, this, &GradePickerState::repeatWhilePressed);
}

void GradePickerState::setInitialGrade(int grade)
{
    if (grade == m_initialGrade && grade == m_grade)
        return;
    const bool initialChanged = grade != m_initialGrade;
    m_initialGrade = grade;
    if (m_grade != grade) {
        m_grade = grade;
        emit gradeChanged();
    }
    if (initialChanged)
        emit initialGradeChanged();
}

void GradePickerState::press(bool increasing)
{
    m_isPressed = true;
    m_isIncreasing = increasing;
    emit pressedChanged();
    bumpGrade();
    m_repeat.start(GradePicker::kFirstWaitMs);
}

void GradePickerState::release()
{
    m_repeat.stop();
    if (!m_isPressed)
        return;
    m_isPressed = false;
    emit pressedChanged();
}

void GradePickerState::bumpGrade()
{
    const int next = GradePicker::bumpGrade(m_grade, m_isIncreasing);
    if (next == m_grade)
        return;
    m_grade = next;
    emit gradeChanged();
}

void GradePickerState::repeatWhilePressed()
{
    if (!m_isPressed)
        return;
    // Held at an end of the scale the loop keeps going without change until release.
    bumpGrade();
    m_repeat.start(GradePicker::kRepeatWaitMs);
}
