#pragma once

#include <QDialog>

class QTextEdit;

// "Forklaring": how the amounts of one line of "Detaljert til Selvangivelse" came about, as
// read-only text the user can resize, read beside the report and copy.
class ExplanationDialog : public QDialog {
    Q_OBJECT
public:
    // lineName names the line in the caption: the company, and the sale it belongs to.
    ExplanationDialog(const QString &lineName, const QString &explanation, QWidget *parent = nullptr);

    // The explanation as given, its indentation in spaces.
    const QString &text() const { return m_explanation; }
    // "Kopier": the whole explanation to the clipboard.
    void copyText();

private:
    void showIndented();
    void fitToText();

    QString m_explanation;
    QTextEdit *m_text = nullptr;
};
