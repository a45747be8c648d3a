#include "shell/FieldKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

class LinkedFields : public QObject {
public:
    LinkedFields(const QList<QLineEdit *> &fields, QObject *parent) : QObject(parent)
    {
        for (QLineEdit *field : fields) {
            m_fields << field;
            field->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (!field)
            return false;
        if (event->type() == QEvent::FocusIn) {
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                const int index = int(m_fields.indexOf(field)) + (key == Qt::Key_Up ? -1 : 1);
                if (index >= 0 && index < m_fields.size() && m_fields[index])
                    m_fields[index]->setFocus(key == Qt::Key_Up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    }

private:
    QList<QPointer<QLineEdit>> m_fields;
};

class UpperCaser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            if (auto *field = qobject_cast<QLineEdit *>(watched))
                field->setText(field->text().toUpper());
        return false;
    }
};

} // namespace

void LinkFields(const QList<QLineEdit *> &fields)
{
    if (!fields.isEmpty())
        new LinkedFields(fields, fields.first());
}

void UpperCaseOnLeave(QLineEdit *field)
{
    field->installEventFilter(new UpperCaser(field));
}
