#pragma once

#include <QList>

class QLineEdit;
class QWidget;

// Field behaviour shared by the data windows. A field is a line edit or an editable list.

// Entering one of the fields selects its whole text; Up and Down move the focus to the
// previous and the next field of the list. In a list, Up and Down with a modifier keep their
// own meaning (Alt+Down opens it).
void LinkFields(const QList<QWidget *> &fields);

// The line edit a field is typed into: the field itself or the edit of an editable list.
QLineEdit *LineEditOf(QWidget *field);

// The field's text is turned to upper case when the field is left (symbols).
void UpperCaseOnLeave(QLineEdit *field);
