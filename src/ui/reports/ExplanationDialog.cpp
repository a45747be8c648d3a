#include "reports/ExplanationDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Forklaring");
constexpr int kVisibleColumns = 90;
constexpr int kVisibleLines = 24;

} // namespace

ExplanationDialog::ExplanationDialog(const QString &lineName, const QString &explanation, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Forklaring"));
    setWindowTitle(kCaption + QStringLiteral(" – ") + lineName);
    setSizeGripEnabled(true);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("ForklaringTekst"));
    m_text->setReadOnly(true);
    // The explanation's lines are facts of their own: a long one wraps rather than hides.
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setPlainText(explanation);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *kopier = buttons->addButton(QStringLiteral("&Kopier"), QDialogButtonBox::ActionRole);
    kopier->setObjectName(QStringLiteral("knappKopier"));
    kopier->setAutoDefault(false);
    QPushButton *lukk = buttons->addButton(QStringLiteral("&Lukk"), QDialogButtonBox::RejectRole);
    lukk->setObjectName(QStringLiteral("knappLukk"));
    lukk->setDefault(true);
    connect(kopier, &QPushButton::clicked, this, &ExplanationDialog::copyText);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);

    const QFontMetrics metrics(m_text->font());
    resize(metrics.averageCharWidth() * kVisibleColumns, metrics.lineSpacing() * kVisibleLines);
}

QString ExplanationDialog::text() const
{
    return m_text->toPlainText();
}

void ExplanationDialog::copyText()
{
    QApplication::clipboard()->setText(text());
}
