#pragma once

#include <QDialog>

class QPlainTextEdit;

// "Forklaring": how the amounts of one line of "Detaljert til Selvangivelse" came about, as
// read-only text the user can resize, read beside the report and copy.
class ExplanationDialog : public QDialog {
    Q_OBJECT
public:
    // lineName names the line in the caption: the company, and the sale it belongs to.
    ExplanationDialog(const QString &lineName, const QString &explanation, QWidget *parent = nullptr);

    QString text() const;
    // "Kopier": the whole explanation to the clipboard.
    void copyText();

private:
    QPlainTextEdit *m_text = nullptr;
};
