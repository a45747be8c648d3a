/*
 * Drives a window that previews a broker file or the import log in a fixed-width view, imports the
 * file into the session's database, and deletes an earlier import by its code. The editable code
 * box is refilled from the database's import codes on every edit. Whether an import runs is read
 * from the execute button's disabled state: while it is off, closing, cancelling, viewing and
 * deleting are refused, and Escape through askBreak can request a break. ImportBrokerFile asks its
 * questions before disabling the button and re-enables it on every path after the import call.
 */
#include "exchange/frmImportFile.h"

#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/frmMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "data/Codec1252.h"

namespace {

const QString kCaption = QStringLiteral("Import transactions from file into Fyrval");
const QString kFailureHeading = QStringLiteral("Poster som ikke ble importert:");

QPushButton *button(QWidget *parent, const QString &caption, const QString &name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

frmImportFile::frmImportFile(frmMain &main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmImportFile"));
    setWindowTitle(kCaption);

    m_filNavn = new QLineEdit(this);
    m_filNavn->setObjectName(QStringLiteral("FilNavn"));
    QPushButton *choose = button(this, QStringLiteral("..."), QStringLiteral("knappFilNavn"));
    connect(choose, &QPushButton::clicked, this, &frmImportFile::chooseFile);

    m_short = new QCheckBox(QStringLiteral("Inneholder Short"), this);
    m_short->setObjectName(QStringLiteral("chkShort"));

    m_importCode = new QComboBox(this);
    m_importCode->setObjectName(QStringLiteral("cmbImportCode"));
    m_importCode->setEditable(true);
    // NoInsert keeps typed codes out of the list, which fillCodeList rebuilds anyway.
    m_importCode->setInsertPolicy(QComboBox::NoInsert);
    m_importCode->lineEdit()->setMaxLength(kImportCodeWidth);
    // Set before the signal is connected, so this starting text does not fill the list.
    m_importCode->setEditText(QStringLiteral("XXX"));
    connect(m_importCode, &QComboBox::editTextChanged, this, &frmImportFile::fillCodeList);

    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("txtFileView"));
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for a trade record's used columns and a screenful of lines.
    const QFontMetrics metrics(m_view->font());
    m_view->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('0')) * 100, metrics.lineSpacing() * 22);

    QPushButton *viewFile = button(this, QStringLiteral("Se på fil"), QStringLiteral("cmdViewFile"));
    QPushButton *logFile = button(this, QStringLiteral("Se på loggfil"), QStringLiteral("cmdLogfile"));
    QPushButton *deletePrevious =
        button(this, QStringLiteral("Slett Tidligere Import"), QStringLiteral("cmdDeletePrevImport"));
    m_execute = button(this, QStringLiteral("Generer Poster"), QStringLiteral("cmdExecute"));
    QPushButton *cancel = button(this, QStringLiteral("Avbryt"), QStringLiteral("cmdCancel"));
    connect(viewFile, &QPushButton::clicked, this, &frmImportFile::ViewFile);
    connect(logFile, &QPushButton::clicked, this, &frmImportFile::ViewLogFile);
    connect(deletePrevious, &QPushButton::clicked, this, &frmImportFile::DeletePreviousImport);
    connect(m_execute, &QPushButton::clicked, this, &frmImportFile::ImportBrokerFile);
    // Cancel does nothing while an import runs, matching closeEvent.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (!importing())
            frmMain::closeChildWindow(this);
    });

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape reaches askBreak only while focus is in this window or one of its children.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &frmImportFile::askBreak);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Importer fra fil :"), this), 0, 0);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_filNavn, 1);
    fileRow->addWidget(choose);
    layout->addLayout(fileRow, 0, 1);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(m_short);
    codeRow->addStretch();
    codeRow->addWidget(new QLabel(QStringLiteral("Link  Kode"), this));
    codeRow->addWidget(m_importCode);
    layout->addLayout(codeRow, 1, 1);
    layout->addWidget(m_view, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {viewFile, logFile, deletePrevious, m_execute, cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons, 3, 0, 1, 2);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(1, 1);
}

// The disabled execute button is the import-running flag; ImportBrokerFile turns it off only
// around the import call.
bool frmImportFile::importing() const
{
    return !m_execute->isEnabled();
}

void frmImportFile::closeEvent(QCloseEvent *event)
{
    // Refusing the close keeps the window open until the import call returns.
    if (importing())
        event->ignore();
    else
        event->accept();
}

void frmImportFile::chooseFile()
{
    // Opens at the path already in the field; a cancelled dialog leaves the field unchanged.
    const QString path = QFileDialog::getOpenFileName(this, kCaption, m_filNavn->text(), QStringLiteral("*.*"));
    if (!path.isEmpty())
        m_filNavn->setText(path);
}

void frmImportFile::fillCodeList()
{
    // The list is refilled while the user types; the typed text stays as it is.
    const QString typed = m_importCode->currentText();
    // Blocking signals keeps clear() and setEditText() from firing editTextChanged back into this
    // slot.
    const QSignalBlocker block(m_importCode);
    m_importCode->clear();
    try {
        m_importCode->addItems(ImportCodes(*m_main.session().MainDatabase));
    } catch (const std::exception &) {
        // The list is a help only; the code typed is what counts.
    }
    m_importCode->setEditText(typed);
}

void frmImportFile::askBreak()
{
    // Only during an import, and only on a yes, the session's break request is set.
    if (importing() && m_main.prompter().ask(kImportBreak) == Answer::Yes)
        m_main.session().BreakRequested = true;
}

void frmImportFile::ViewFile()
{
    if (importing())
        return;
    m_view->clear();
    const FileView view = ViewBrokerFile(m_filNavn->text());
    m_view->setPlainText(view.text);
    // The file's line count stays in the status bar while the message is shown, then is cleared.
    m_main.prompter().status(QStringLiteral("%1").arg(view.lines));
    m_main.prompter().inform(view.message);
    m_main.prompter().status({});
}

void frmImportFile::ViewLogFile()
{
    if (importing())
        return;
    QFile log(ImportLogPath(m_main.session()));
    // An unopenable log gives the can't-find message and leaves the view as it was.
    if (!log.open(QIODevice::ReadOnly)) {
        m_main.prompter().inform(kCantFindFileMessage);
        return;
    }
    // The log bytes go through decodeLegacyText rather than a plain UTF-8 read.
    m_view->setPlainText(decodeLegacyText(log.readAll()));
}

void frmImportFile::DeletePreviousImport()
{
    if (importing())
        return;
    const QString code = m_importCode->currentText().trimmed();
    Prompter &prompter = m_main.prompter();
    // Only a yes deletes; the success message comes only when DeleteTrans returned without
    // throwing.
    if (prompter.ask(DeleteImportQuestion(code)) != Answer::Yes)
        return;
    try {
        WaitCursor wait;
        DeleteTrans(m_main.session(), code);
    } catch (const std::exception &error) {
        prompter.inform(ErrorText(error));
        return;
    }
    prompter.inform(kImportDeletedMessage);
}

void frmImportFile::ImportBrokerFile()
{
    Session &session = m_main.session();
    Prompter &prompter = m_main.prompter();
    // A file that can't be read stops the import here.
    const std::optional<BrokerFile> file = ReadBrokerFile(m_filNavn->text());
    if (!file)
        return;
    // Answers start from the kept divisor answers, and those are saved back even when the
    // questions are abandoned, so the next import starts from them.
    ImportAnswers answers = m_currencyDivides;
    try {
        const ImportQuestions questions = CollectImportQuestions(*session.MainDatabase, *file);
        const bool answered = AskImportQuestions(prompter, questions, session.notation, answers);
        m_currencyDivides.divides = answers.divides;
        if (!answered)
            return;
    } catch (const std::exception &error) {
        prompter.inform(ErrorText(error));
        return;
    }

    // The button is off only around the import call and is switched back on before any message on
    // both the error and normal paths.
    m_execute->setEnabled(false);
    ImportResult result;
    try {
        WaitCursor wait;
        result = ::ImportBrokerFile(session, *file, answers, m_importCode->currentText(), m_short->isChecked());
    } catch (const std::exception &error) {
        m_execute->setEnabled(true);
        prompter.status({});
        prompter.inform(ErrorText(error));
        return;
    }
    m_execute->setEnabled(true);
    prompter.status({});
    if (result.outcome != ImportOutcome::Done) {
        prompter.inform(result.message);
        return;
    }
    // Failed records replace the view's contents under a heading; when nothing failed the view
    // keeps what it showed.
    if (!result.failures.empty())
        m_view->setPlainText(kFailureHeading + QLatin1Char('\n') + ImportFailuresText(result.failures));
    prompter.inform(ImportSummaryText(result).section(QLatin1Char('\n'), 0, 4));
}
