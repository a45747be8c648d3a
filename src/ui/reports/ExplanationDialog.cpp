#include "reports/ExplanationDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("Forklaring");
// The smallest text area, in average characters and lines, and the share of the screen the
// dialog may take at most before the text wraps or scrolls.
constexpr int kMinimumColumns = 60;
constexpr int kMinimumLines = 10;
constexpr double kLargestScreenShare = 0.8;

} // namespace

ExplanationDialog::ExplanationDialog(const QString &lineName, const QString &explanation, QWidget *parent)
    : QDialog(parent), m_explanation(explanation)
{
    setObjectName(QStringLiteral("Forklaring"));
    setWindowTitle(kCaption + QStringLiteral(" – ") + lineName);
    setSizeGripEnabled(true);

    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("ForklaringTekst"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    showIndented();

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
    fitToText();
}

void ExplanationDialog::showIndented()
{
    // The explanation nests its facts by leading spaces; as margins they keep a wrapped line's
    // continuation under its own start instead of at the left edge.
    const qreal spaceWidth = QFontMetricsF(m_text->font()).horizontalAdvance(QLatin1Char(' '));
    QTextCursor cursor(m_text->document());
    bool first = true;
    for (const QString &line : m_explanation.split(QLatin1Char('\n'))) {
        if (line.isEmpty() && !first)
            continue;
        qsizetype indent = 0;
        while (indent < line.size() && line.at(indent) == QLatin1Char(' '))
            ++indent;
        QTextBlockFormat format;
        format.setLeftMargin(spaceWidth * qreal(indent) * 2);
        if (first)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        cursor.insertText(line.mid(indent));
        first = false;
    }
    m_text->moveCursor(QTextCursor::Start);
}

void ExplanationDialog::fitToText()
{
    // Wide and tall enough for the whole text where the screen allows it; a text wider than
    // that wraps, and the height follows the wrapped lines.
    const QFontMetrics metrics(m_text->font());
    QTextDocument &document = *m_text->document();
    int widest = metrics.averageCharWidth() * kMinimumColumns;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        widest = qMax(widest, int(block.blockFormat().leftMargin()) + metrics.horizontalAdvance(block.text()));
    const int textFrame = 2 * m_text->frameWidth() + m_text->verticalScrollBar()->sizeHint().width();
    const QMargins margins = layout()->contentsMargins();
    const int around = margins.left() + margins.right() + textFrame + 2 * int(document.documentMargin()) + 2;
    QSize largest(metrics.averageCharWidth() * kMinimumColumns, metrics.lineSpacing() * kMinimumLines);
    if (const QScreen *screen = parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen())
        largest = screen->availableSize() * kLargestScreenShare;
    const int width = qMin(widest + around, largest.width());
    // The text edit lays its own document out at its current width: a copy measures the text at the new one.
    const std::unique_ptr<QTextDocument> measured(document.clone());
    measured->setTextWidth(width - around + 2 * document.documentMargin());
    const int textHeight = qMax(int(measured->size().height()), metrics.lineSpacing() * kMinimumLines);
    const int belowText = sizeHint().height() - m_text->sizeHint().height();
    resize(width, qMin(textHeight + 2 * m_text->frameWidth() + belowText + 2, largest.height()));
}

void ExplanationDialog::copyText()
{
    QApplication::clipboard()->setText(m_explanation);
}
