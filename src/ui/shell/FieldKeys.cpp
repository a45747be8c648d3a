/*
 * Wires the shared field behaviour into event filters that live as long as the widgets. One
 * LinkedFields object, owned by the first field, watches every field of the list, and an
 * UpperCaser, owned by its field, watches that one line edit. Both filters pass every event on,
 * except the Up and Down presses that LinkedFields consumes, so the fields keep their ordinary
 * focus and key handling. LineEditOf picks the line edit that the selection applies to.
 */
#include "shell/FieldKeys.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

class LinkedFields : public QObject {
public:
    LinkedFields(const QList<QWidget *> &fields, QObject *parent) : QObject(parent)
    {
        for (QWidget *field : fields) {
            m_fields << field;
            field->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = static_cast<QWidget *>(watched);
        // A watched widget that is neither a line edit nor an editable list has no line edit, so
        // its events pass through untouched.
        QLineEdit *edit = LineEditOf(field);
        if (!edit)
            return false;
        if (event->type() == QEvent::FocusIn) {
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            const auto *press = static_cast<QKeyEvent *>(event);
            const int key = press->key();
            // In an editable list, Up or Down with any modifier belongs to the list (Alt+Down
            // opens it). In a plain line edit, edit equals field, so every Up or Down press moves
            // between fields.
            const bool listKey = edit != field && press->modifiers() != Qt::NoModifier;
            if ((key == Qt::Key_Up || key == Qt::Key_Down) && !listKey) {
                // Example: Up in the third field (index 2) gives 1. Up in the first field gives
                // -1, which fails the range check below.
                const int index = int(m_fields.indexOf(field)) + (key == Qt::Key_Up ? -1 : 1);
                // A neighbour that has been destroyed reads as null through its QPointer; the
                // focus then stays where it is.
                if (index >= 0 && index < m_fields.size() && m_fields[index])
                    m_fields[index]->setFocus(key == Qt::Key_Up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                // The press is consumed even when no move happens, at either end of the list, so
                // it never reaches the edit or the list.
                return true;
            }
        }
        return false;
    }

private:
    // Guarded pointers: a field destroyed before the filter turns null instead of dangling.
    QList<QPointer<QWidget>> m_fields;
};

class UpperCaser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false afterwards lets the field still handle its own focus-out.
        if (event->type() == QEvent::FocusOut)
            if (auto *field = qobject_cast<QLineEdit *>(watched))
                field->setText(field->text().toUpper());
        return false;
    }
};

} // namespace

void LinkFields(const QList<QWidget *> &fields)
{
    // The filter is deleted together with the first field. An empty list creates nothing.
    if (!fields.isEmpty())
        new LinkedFields(fields, fields.first());
}

QLineEdit *LineEditOf(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit;
    if (auto *list = qobject_cast<QComboBox *>(field))
        return list->lineEdit();
    return nullptr;
}

void UpperCaseOnLeave(QLineEdit *field)
{
    // The filter is a child of the field, so it goes away with it.
    field->installEventFilter(new UpperCaser(field));
}
