#include "shell/WidgetPrompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

const QString WidgetPrompter::kTitle = QStringLiteral("Fyrval");

namespace {

QString titleOr(const QString &title)
{
    return title.isEmpty() ? WidgetPrompter::kTitle : title;
}

// The box's wait cursor would hide that the program waits for the user.
class NormalCursor {
public:
    NormalCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~NormalCursor() { QApplication::restoreOverrideCursor(); }
    NormalCursor(const NormalCursor &) = delete;
    NormalCursor &operator=(const NormalCursor &) = delete;
};

} // namespace

void WidgetPrompter::inform(const QString &text, const QString &title)
{
    endProgress();
    NormalCursor cursor;
    QMessageBox box(QMessageBox::Information, titleOr(title), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

Answer WidgetPrompter::ask(const Question &question)
{
    endProgress();
    NormalCursor cursor;
    const Buttons buttons = question.buttons;
    QMessageBox box(buttons == Buttons::Ok ? QMessageBox::Information : QMessageBox::Question,
                    titleOr(question.title), question.text, QMessageBox::NoButton, QApplication::activeWindow());
    QList<QPair<QPushButton *, Answer>> answers;
    const auto add = [&](const QString &caption, QMessageBox::ButtonRole role, Answer answer) {
        answers.append({box.addButton(caption, role), answer});
    };
    switch (buttons) {
    case Buttons::Ok:
        add(QStringLiteral("OK"), QMessageBox::AcceptRole, Answer::Ok);
        break;
    case Buttons::YesNo:
        add(QStringLiteral("Ja"), QMessageBox::YesRole, Answer::Yes);
        add(QStringLiteral("Nei"), QMessageBox::NoRole, Answer::No);
        break;
    case Buttons::YesNoCancel:
        add(QStringLiteral("Ja"), QMessageBox::YesRole, Answer::Yes);
        add(QStringLiteral("Nei"), QMessageBox::NoRole, Answer::No);
        add(QStringLiteral("Avbryt"), QMessageBox::RejectRole, Answer::Cancel);
        break;
    }
    for (const auto &[button, answer] : answers)
        if (answer == question.defaultAnswer)
            box.setDefaultButton(button);
    box.exec();
    for (const auto &[button, answer] : answers)
        if (box.clickedButton() == button)
            return answer;
    // Closed by Esc or the frame: the box's way of saying no.
    return buttons == Buttons::YesNoCancel ? Answer::Cancel : buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
}

std::optional<QString> WidgetPrompter::input(const Question &question)
{
    endProgress();
    NormalCursor cursor;
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(titleOr(question.title));
    dialog.setLabelText(question.text);
    dialog.setTextValue(question.defaultText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Avbryt"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

FailureChoice WidgetPrompter::failure(const QString &text)
{
    endProgress();
    NormalCursor cursor;
    QMessageBox box(QMessageBox::Critical, kTitle, text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton *abort = box.addButton(QStringLiteral("Avbryt"), QMessageBox::RejectRole);
    QPushButton *retry = box.addButton(QStringLiteral("Prøv igjen"), QMessageBox::AcceptRole);
    QPushButton *ignore = box.addButton(QStringLiteral("Ignorer"), QMessageBox::ActionRole);
    box.setDefaultButton(abort);
    box.exec();
    if (box.clickedButton() == retry)
        return FailureChoice::Retry;
    if (box.clickedButton() == ignore)
        return FailureChoice::Ignore;
    return FailureChoice::Abort;
}

void WidgetPrompter::status(const QString &text)
{
    if (statusSink)
        statusSink(text);
}

void WidgetPrompter::endProgress()
{
    if (!m_progress)
        return;
    // A dialog not yet shown waits on a timer to show itself, and a message shown next runs its
    // own event loop, which would run that timer, and not the deferred deletion, until the
    // message closes: the dialog would come up over it. Reset stops the timer. Deleted later, as
    // the dialog's own setValue may be running the events that ended the work.
    m_progress->reset();
    m_progress->hide();
    m_progress->deleteLater();
    m_progress = nullptr;
}

void WidgetPrompter::progress(qint64 done, qint64 total)
{
    if (total <= 0 || done >= total) {
        endProgress();
        return;
    }
    if (!m_progress) {
        m_cancelPressed = false;
        m_progress = new QProgressDialog(QApplication::activeWindow());
        m_progress->setWindowTitle(kTitle);
        m_progress->setCancelButtonText(QStringLiteral("Avbryt"));
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setMinimumDuration(500);
        // Progress dialogs count in int; scale long totals down to per mille.
        m_progress->setRange(0, 1000);
        // The delay runs from a first value of 0; work that first reports more would leave the
        // dialog's default of four seconds in force.
        m_progress->setValue(0);
        QObject::connect(m_progress, &QProgressDialog::canceled, [this] { m_cancelPressed = true; });
    }
    m_progress->setValue(int(done * 1000 / total));
}

void WidgetPrompter::letEventsRun(bool &breakRequested)
{
    QApplication::processEvents();
    // The Cancel of the progress dialog is handed over once, so that clearing the flag sticks.
    if (m_cancelPressed)
        breakRequested = true;
    m_cancelPressed = false;
}
