/*
 * Gives a window's input widgets shared behaviour through one event filter. The window's entered
 * and left rules run as focus moves into and out of its fields, and number fields switch between a
 * formatted display and the plain number. Clicks can also be bound to actions, and pasted or
 * dropped control characters are refused. Focus moves the window makes itself go through
 * moveFocusTo, so leave does not run for them.
 */
#include "shell/FieldBehaviour.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "data/TextCheck.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/FieldKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>
#include <stdexcept>

FieldBehaviour::FieldBehaviour(Session &session, const QList<QWidget *> &fields, FieldRule entered, FieldRule left,
                               QObject *parent)
    : QObject(parent), m_session(session), m_fields(fields), m_entered(std::move(entered)), m_left(std::move(left))
{
    // The set holds each line edit once, whether it is a field or only a child of parent, so no
    // edit gets its control-character handlers twice.
    QSet<QLineEdit *> textBoxes;
    for (QWidget *field : fields) {
        field->installEventFilter(this);
        if (QLineEdit *edit = LineEditOf(field))
            textBoxes.insert(edit);
    }
    if (parent) {
        const QList<QLineEdit *> others = parent->findChildren<QLineEdit *>();
        textBoxes.unite(QSet<QLineEdit *>(others.cbegin(), others.cend()));
    }
    for (QLineEdit *edit : std::as_const(textBoxes))
        refuseTypedControlCharacters(edit);
    LinkFields(fields);
}

void FieldBehaviour::refuseTypedControlCharacters(QLineEdit *edit)
{
    // The count of control characters at hook-up is the baseline. Only text with more than that is
    // refused, so characters the window filled in stay.
    m_controlsAsFilled.insert(edit, ControlCharacterCount(edit->text()));
    // A text the window sets is not modified by the user; it is the field's value, whatever
    // was typed before.
    connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString &text) {
        if (!edit->isModified()) {
            m_controlsAsFilled.insert(edit, ControlCharacterCount(text));
            // The remembered typed value no longer matches the new text, so value() falls back to
            // the text.
            m_formatted.remove(edit);
        }
    });
    // Typing cannot bring a control character; pasting and dropping can. The edit is undone
    // once the line edit has finished it.
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString &text) {
        if (ControlCharacterCount(text) <= m_controlsAsFilled.value(edit))
            return;
        // Deferred so that undo runs after the line edit has finished the edit it is reporting.
        QTimer::singleShot(0, edit, [this, edit] {
            edit->undo();
            m_session.prompter().inform(kControlCharacterMessage);
        });
    });
}

void FieldBehaviour::addNumberField(QLineEdit *field, const QString &displayFormat)
{
    m_displayFormats.insert(field, displayFormat);
}

void FieldBehaviour::onClick(QLineEdit *field, std::function<void()> clicked)
{
    // Click-only widgets get the filter here; eventFilter keeps the focus rules to m_fields.
    if (!m_fields.contains(field))
        field->installEventFilter(this);
    m_clickActions.insert(field, std::move(clicked));
}

void FieldBehaviour::moveFocusTo(QWidget *field)
{
    // m_moving is true only during this setFocus, so the focus-out it causes does not run leave.
    const QScopedValueRollback moving(m_moving, true);
    field->setFocus();
}

void FieldBehaviour::returnFocusTo(QWidget *field)
{
    // Sending focus away from the field being entered marks it as turned away, so enter does not
    // show its plain number.
    if (m_entering && LineEditOf(field) != m_entering)
        m_turnedAway = true;
    QTimer::singleShot(0, field, [this, field] { moveFocusTo(field); });
}

void FieldBehaviour::leaveFocusedField()
{
    QWidget *focused = QApplication::focusWidget();
    // Unlike the event path, this calls leave without reportFailures, so its exception reaches the
    // caller.
    if (focused && m_fields.contains(focused))
        leave(LineEditOf(focused));
}

bool FieldBehaviour::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = static_cast<QWidget *>(watched);
    QLineEdit *edit = LineEditOf(field);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (const auto action = m_clickActions.constFind(edit); action != m_clickActions.cend()) {
            reportFailures(*action);
            // Returning true keeps the press from reaching the field itself.
            return true;
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // No rule runs while m_quiet is set, or when focus goes to another window or a popup.
        if (m_quiet || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
            || !m_fields.contains(field))
            break;
        if (event->type() == QEvent::FocusIn)
            reportFailures([&] { enter(edit); });
        else if (!m_moving)
            reportFailures([&] { leave(edit); });
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FieldBehaviour::enter(QLineEdit *field)
{
    {
        const QScopedValueRollback entering(m_entering, field);
        m_turnedAway = false;
        // m_entering is set only while the entered rule runs; returnFocusTo relies on it.
        m_entered(field);
    }
    // A field the window sends the cursor away from is not typed in: it keeps its display.
    if (m_displayFormats.contains(field) && !m_turnedAway)
        showPlainNumber(field);
}

void FieldBehaviour::leave(QLineEdit *field)
{
    // Neither formatted nor passed to the window's rules: the user takes the characters out.
    if (ControlCharacterCount(field->text()) > m_controlsAsFilled.value(field)) {
        // Focus is sent back first, and the throw then skips both formatting and the left rule.
        returnFocusTo(field);
        throw std::runtime_error(kControlCharacterMessage.toStdString());
    }
    if (const auto format = m_displayFormats.constFind(field); format != m_displayFormats.cend()) {
        const QString typed = value(field);
        field->setText(Format(typed, *format, m_session.notation));
        // Both the shown text and the typed value are kept, so value() can give back what was
        // typed.
        m_formatted.insert(field, {field->text(), typed});
    }
    m_left(field);
}

QString FieldBehaviour::value(const QLineEdit *field) const
{
    const auto formatted = m_formatted.constFind(field);
    // The typed value counts only while the text is still exactly what formatting produced.
    return formatted != m_formatted.cend() && formatted->shown == field->text() ? formatted->typed : field->text();
}

void FieldBehaviour::showPlainNumber(QLineEdit *field) const
{
    const Notation &n = m_session.notation;
    const QString typed = value(field);
    if (ReadsAsNumber(typed, n))
        field->setText(GeneralNumber(NumberOrZero(typed, n), n));
}

void FieldBehaviour::reportFailures(const std::function<void()> &step) const
{
    try {
        step();
    } catch (const std::exception &error) {
        m_session.prompter().inform(ErrorText(error));
    }
}

QString ShowAsDate(QLineEdit *field, const Session &session)
{
    const QString date = DateFromText(field->text(), session.today(), session.notation);
    // An unreadable date leaves the text as typed and returns empty.
    if (!date.isEmpty())
        field->setText(date);
    return date;
}
