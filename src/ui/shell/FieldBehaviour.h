#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>

class QLineEdit;
class QString;
class QWidget;
class Session;

// Shows a date field's text as the date it reads as, and returns that text; a text that is no
// date stays as typed and gives "".
QString ShowAsDate(QLineEdit *field, const Session &session);

// How a window's text fields behave when the user enters and leaves them, in one place for
// every data window. The window names its fields (line edits or editable lists, in screen
// order) and its rules for entering and leaving one; the rules get the line edit typed into.
//
// - Entering selects the whole text, and Up and Down move between the fields (LinkFields).
// - Switching to a message box, an open list or another program and back neither enters nor
//   leaves a field.
// - A number field shows its plain number while the cursor is in it and its display format
//   once left; the window's rules see it in its display format. The display rounds, but the
//   field keeps what was typed: value() gives it while the display stands, so that 1,098
//   shown as 1,10 is saved as 1,098.
// - A failure in a rule is shown as a message.
// - No text box of the window takes a control character (a tab, a line break, ESC) from the
//   user: a paste or drop that brings one is undone with a message, and a field left while
//   it holds more of them than the window put there is refused, the cursor sent back. Text
//   the window shows from a stored record may hold some; it stays as it is.
class FieldBehaviour : public QObject {
public:
    using FieldRule = std::function<void(QLineEdit *field)>;

    FieldBehaviour(Session &session, const QList<QWidget *> &fields, FieldRule entered, FieldRule left,
                   QObject *parent);

    // Shows the field as a number: plain while typed in, in `displayFormat` once left.
    void addNumberField(QLineEdit *field, const QString &displayFormat);
    // The field's value: for a number field shown in its display format, the number typed
    // before it was formatted; otherwise its text.
    QString value(const QLineEdit *field) const;
    // A click in the field runs `clicked` instead of putting the cursor there (a field the
    // window computes on request).
    void onClick(QLineEdit *field, std::function<void()> clicked);

    // The window puts the cursor into a field itself: the field losing it is not left, as
    // what it holds is no edit; the field is entered as usual.
    void moveFocusTo(QWidget *field);
    // The same once the focus change under way has ended: back to a field whose text was
    // refused, or away from a field that may not be typed in (a number field sent away from
    // while it is entered keeps its display format).
    void returnFocusTo(QWidget *field);
    // While quiet no field is entered or left (a window that is closing).
    void setQuiet(bool quiet) { m_quiet = quiet; }
    // The leaving of the field the cursor is in, for commands that act on the form without
    // leaving it (saving from a key or the toolbar). A failure goes to the caller.
    void leaveFocusedField();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enter(QLineEdit *field);
    void leave(QLineEdit *field);
    void showPlainNumber(QLineEdit *field) const;
    void reportFailures(const std::function<void()> &step) const;
    void refuseTypedControlCharacters(QLineEdit *edit);

    Session &m_session;
    QList<QWidget *> m_fields;
    FieldRule m_entered;
    FieldRule m_left;
    QHash<QLineEdit *, QString> m_displayFormats;
    // A number field's text as formatted on leaving it, and the text typed before.
    struct Formatted {
        QString shown;
        QString typed;
    };
    QHash<const QLineEdit *, Formatted> m_formatted;
    QHash<QLineEdit *, std::function<void()>> m_clickActions;
    // How many control characters each text box held as the window last filled it.
    QHash<QLineEdit *, qsizetype> m_controlsAsFilled;
    bool m_quiet = false;
    // Set while the window moves the focus itself.
    bool m_moving = false;
    // The field whose entering rule is running, and whether the rule sent the cursor away.
    QLineEdit *m_entering = nullptr;
    bool m_turnedAway = false;
};
