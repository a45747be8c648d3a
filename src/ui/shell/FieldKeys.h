#pragma once

#include <QList>

class QLineEdit;

// Field behaviour shared by the data windows.

// Entering one of the fields selects its whole text; Up and Down move the focus to the
// previous and the next field of the list.
void LinkFields(const QList<QLineEdit *> &fields);

// The field's text is turned to upper case when the field is left (symbols).
void UpperCaseOnLeave(QLineEdit *field);
