/*
 * The window reads a text export into the portfolio through ::StartImport, called synchronously
 * from the "Start Import" button. ImportWindowPrompter passes the import's questions and messages
 * to the main window's prompter, while its status text and progress go to this window's label and
 * bar. While m_running is set, Esc and "Avbryt" only raise the session's BreakRequested flag,
 * which is cleared before and after each run. A DbError becomes the result message. On an Imported
 * outcome the bars are filled, the message is shown and the window closes; otherwise it stays open
 * for another try.
 */
#include "migration/frmImport.h"

#include "data/Database.h"
#include "migration/TextImport.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString kCaption = QStringLiteral("Import of text file to Fyrval database");
const QString kUpdatingText = QStringLiteral("Oppdaterer Database");
constexpr int kBarMaximum = 100;

// Passes the import's questions and messages on to the main window's prompter and shows its
// progress in the window's own labels and bars.
class ImportWindowPrompter : public Prompter {
public:
    // Lives on StartImport's stack only for one import, so the label reference and the progress
    // callback never outlast the window.
    ImportWindowPrompter(Prompter &main, QLabel &moduleTxt, std::function<void(qint64, qint64)> progress)
        : m_main(main), m_moduleTxt(moduleTxt), m_progress(std::move(progress))
    {
    }

    void inform(const QString &text, const QString &title) override { m_main.inform(text, title); }
    Answer ask(const Question &question) override { return m_main.ask(question); }
    std::optional<QString> input(const Question &question) override { return m_main.input(question); }
    FailureChoice failure(const QString &text) override { return m_main.failure(text); }
    // An empty status leaves the label showing the last non-empty text.
    void status(const QString &text) override
    {
        if (!text.isEmpty())
            m_moduleTxt.setText(text);
    }
    void progress(qint64 done, qint64 total) override { m_progress(done, total); }
    // Esc reaches the window's key handler, which sets the break.
    void letEventsRun(bool &) override { QApplication::processEvents(); }

private:
    Prompter &m_main;
    QLabel &m_moduleTxt;
    std::function<void(qint64, qint64)> m_progress;
};

// Each bar runs from 0 to kBarMaximum, the scale that showProgress converts to.
QProgressBar *newBar(const QString &name, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, kBarMaximum);
    bar->setValue(0);
    return bar;
}

} // namespace

frmImport::frmImport(frmMain &main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(kCaption);

    auto *label1 = new QLabel(QStringLiteral("Importer fil :"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    // Proposes EXPORT.TXT in the program folder, the name the export window writes.
    m_filNavn = new QLineEdit(QDir(main.session().ProgramFolder).filePath(QStringLiteral("EXPORT.TXT")), this);
    m_filNavn->setObjectName(QStringLiteral("FilNavn"));
    label1->setBuddy(m_filNavn);
    auto *knappFil = new QPushButton(QStringLiteral("Se gjennom..."), this);
    knappFil->setObjectName(QStringLiteral("knappFil"));
    connect(knappFil, &QPushButton::clicked, this, &frmImport::chooseFile);

    m_valgClearDatabase = new QCheckBox(QStringLiteral("Slett ALLE data i ny database før import"), this);
    m_valgClearDatabase->setObjectName(QStringLiteral("ValgClearDatabase"));

    auto *progress = new QGroupBox(this);
    m_moduleTxt = new QLabel(QStringLiteral("Importer tabeller"), progress);
    m_moduleTxt->setObjectName(QStringLiteral("ModuleTxt"));
    m_moduleBar = newBar(QStringLiteral("ModuleBar"), progress);
    m_fyrvalTxt = new QLabel(QStringLiteral("Importer Fyrval Hushol"), progress);
    m_fyrvalTxt->setObjectName(QStringLiteral("FyrvalTxt"));
    m_fyrvalBar = newBar(QStringLiteral("FyrvalBar"), progress);
    auto *progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(m_moduleTxt);
    progressLayout->addWidget(m_moduleBar);
    progressLayout->addWidget(m_fyrvalTxt);
    progressLayout->addWidget(m_fyrvalBar);

    m_knappImport = new QPushButton(QStringLiteral("Start Import"), this);
    m_knappImport->setObjectName(QStringLiteral("knappImport"));
    m_knappImport->setDefault(true);
    // Connects the member StartImport, which wraps the free ::StartImport that does the import.
    connect(m_knappImport, &QPushButton::clicked, this, &frmImport::StartImport);
    m_knappCancel = new QPushButton(QStringLiteral("Avbryt"), this);
    m_knappCancel->setObjectName(QStringLiteral("knappCancel"));
    connect(m_knappCancel, &QPushButton::clicked, this, [this] {
        // While the import runs the window must stay: "Avbryt" then stops the import as Esc does.
        if (m_running) {
            m_main.session().BreakRequested = true;
            return;
        }
        QApplication::restoreOverrideCursor();
        frmMain::closeChildWindow(this);
    });

    auto *layout = new QGridLayout(this);
    layout->addWidget(label1, 0, 0);
    layout->addWidget(m_filNavn, 0, 1);
    layout->addWidget(knappFil, 0, 2);
    layout->addWidget(m_valgClearDatabase, 1, 1, 1, 2);
    layout->addWidget(progress, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_knappImport);
    buttons->addWidget(m_knappCancel);
    layout->addLayout(buttons, 3, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    // Keeps the file path box usable alongside the browse button.
    setMinimumWidth(520);
}

void frmImport::chooseFile()
{
    const QString chosen = QFileDialog::getOpenFileName(this, kCaption, m_filNavn->text());
    // A result containing '*' is ignored as well as an empty one, so the box keeps its text.
    if (!chosen.isEmpty() && !chosen.contains(QLatin1Char('*')))
        m_filNavn->setText(chosen);
}

void frmImport::showProgress(qint64 done, qint64 total)
{
    // Scales to 0..100 in 64-bit arithmetic, e.g. done 250 of total 1000 gives 25; a total of 0 or
    // less gives 0 rather than dividing by zero.
    m_moduleBar->setValue(total > 0 ? int(done * kBarMaximum / total) : 0);
    // Both widgets are repainted at once because the import holds the thread between event-loop
    // turns.
    m_moduleBar->repaint();
    m_moduleTxt->repaint();
}

void frmImport::keyPressEvent(QKeyEvent *event)
{
    // Esc only requests a break while an import runs; at any other time it gets the default
    // handling.
    if (m_running && event->key() == Qt::Key_Escape) {
        m_main.session().BreakRequested = true;
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmImport::StartImport()
{
    Session &session = m_main.session();
    // During the import, Enter or Space reaches "Avbryt", which then breaks the import instead of
    // closing the window.
    m_knappCancel->setDefault(true);
    m_knappCancel->setFocus();
    m_moduleBar->setValue(0);
    m_fyrvalBar->setValue(0);
    m_fyrvalTxt->setText(QStringLiteral("Importerer ") + kImportModule);

    ImportWindowPrompter prompter(m_main.prompter(), *m_moduleTxt,
                                  [this](qint64 done, qint64 total) { showProgress(done, total); });
    TextImportResult result;
    // m_running is set and the import button disabled before the run, because letEventsRun
    // processes events and a second click would otherwise start a nested import.
    m_running = true;
    m_knappImport->setEnabled(false);
    // A break left over from an earlier run must not stop this one at once.
    session.BreakRequested = false;
    try {
        WaitCursor wait;
        // The third field is always false here.
        result = ::StartImport(session, {m_filNavn->text(), m_valgClearDatabase->isChecked(), false}, prompter);
    } catch (const DbError &error) {
        // A database error turns into the message shown below; the outcome keeps its default
        // value.
        result.message = error.message();
    }
    m_running = false;
    m_knappImport->setEnabled(true);
    // A break requested as the import ended is dropped so that it cannot reach the next run.
    session.BreakRequested = false;

    // On success both bars are shown full under the "Oppdaterer Database" text.
    if (result.outcome == TextImportResult::Outcome::Imported) {
        m_fyrvalTxt->setText(kUpdatingText);
        m_moduleBar->setValue(kBarMaximum);
        m_fyrvalBar->setValue(kBarMaximum);
    }
    if (!result.message.isEmpty())
        m_main.prompter().inform(result.message);
    // Only a successful import closes the window, after its message; any other outcome leaves the
    // file and the checkbox as they were for a retry.
    if (result.outcome == TextImportResult::Outcome::Imported)
        frmMain::closeChildWindow(this);
}

void RegisterTextImportWindow(frmMain &main)
{
    // Registered as "frmImport", the name the export window's "Neste ->" opens.
    main.registerWindow(QStringLiteral("frmImport"), [](frmMain &m) { return new frmImport(m); });
}
