/*
 * The window exports an older installation's books to a text file and then hands over to the
 * import window. The folder box starts from the session's program folder and can be changed
 * through a folder dialog. Separators are native in the box but converted to '/' before the folder
 * goes to StartExport. StartExport runs synchronously, reporting through showProgress, and its
 * result message, if any, goes to the main window's prompter. "Neste ->" closes this window and
 * opens the import window by name, and is enabled only when that name is registered.
 */
#include "migration/frmExport.h"

#include "migration/TextExport.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/frmMain.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString kCaption = QStringLiteral("Export of Fyrval database to text file");
const QString kImportWindow = QStringLiteral("frmImport");

// Strips every trailing '/' or '\' but never the last character, so "C:\Data\\" becomes "C:\Data"
// and "/" stays "/"; "C:\" becomes "C:".
QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

} // namespace

frmExport::frmExport(frmMain &main) : m_main(main)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(kCaption);

    auto *label = new QLabel(QStringLiteral("Base Path :"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_baseSti = new QLineEdit(this);
    m_baseSti->setObjectName(QStringLiteral("BaseSti"));
    // The old installation is looked for where the portfolio lives until the user picks another.
    m_baseSti->setText(QDir::toNativeSeparators(withoutTrailingSeparator(main.session().ProgramFolder)));
    // Wide enough for about 24 of the widest letters, so a typical path shows in full.
    m_baseSti->setMinimumWidth(m_baseSti->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 24);
    label->setBuddy(m_baseSti);
    auto *finn = new QPushButton(QStringLiteral("Finn..."), this);
    finn->setObjectName(QStringLiteral("knappFil"));
    connect(finn, &QPushButton::clicked, this, &frmExport::chooseFolder);

    m_fyrvalTxt = new QLabel(QStringLiteral("Exporting Fyrval"), this);
    m_fyrvalTxt->setObjectName(QStringLiteral("FyrvalTxt"));
    m_fyrvalBar = new QProgressBar(this);
    m_fyrvalBar->setObjectName(QStringLiteral("FyrvalBar"));
    m_moduleTxt = new QLabel(QStringLiteral("Exporting module"), this);
    m_moduleTxt->setObjectName(QStringLiteral("ModuleTxt"));
    m_moduleBar = new QProgressBar(this);
    m_moduleBar->setObjectName(QStringLiteral("ModuleBar"));
    for (QProgressBar *bar : {m_fyrvalBar, m_moduleBar}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }

    auto *eksport = new QPushButton(QStringLiteral("Start Eksport"), this);
    eksport->setObjectName(QStringLiteral("knappExport"));
    connect(eksport, &QPushButton::clicked, this, &frmExport::startExport);
    auto *neste = new QPushButton(QStringLiteral("Neste ->"), this);
    neste->setObjectName(QStringLiteral("cmdImport"));
    connect(neste, &QPushButton::clicked, this, &frmExport::goToImport);
    // As the main window's entries, the button is there for a window the program has.
    neste->setEnabled(main.hasWindow(kImportWindow));
    auto *avbryt = new QPushButton(QStringLiteral("Avbryt"), this);
    avbryt->setObjectName(QStringLiteral("knappCancel"));
    // Cancelling just closes the window; nothing has been written until "Start Eksport" runs.
    connect(avbryt, &QPushButton::clicked, this, [this] { frmMain::closeChildWindow(this); });

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_baseSti, 0, 1);
    grid->addWidget(finn, 0, 2);
    grid->addWidget(m_fyrvalTxt, 1, 0, 1, 3);
    grid->addWidget(m_fyrvalBar, 2, 0, 1, 3);
    grid->addWidget(m_moduleTxt, 3, 0, 1, 3);
    grid->addWidget(m_moduleBar, 4, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(eksport);
    buttons->addWidget(neste);
    buttons->addWidget(avbryt);
    grid->addLayout(buttons, 5, 0, 1, 3);
    grid->setRowStretch(6, 1);
}

void frmExport::chooseFolder()
{
    // The dialog opens at the folder in the box; cancelling returns an empty string, which leaves
    // the box unchanged.
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Sti for QPS"), m_baseSti->text());
    if (!folder.isEmpty())
        m_baseSti->setText(QDir::toNativeSeparators(withoutTrailingSeparator(folder)));
}

// The module's text and percent go to the upper label and bar, and the table's go to the lower
// pair. An empty table text keeps the lower label's previous text while its bar still moves.
// repaint paints at once, because the export runs on this thread and the event loop does not get a
// turn between reports.
void frmExport::showProgress(const ExportProgress &progress)
{
    m_fyrvalTxt->setText(progress.moduleText);
    m_fyrvalBar->setValue(progress.modulePercent);
    if (!progress.tableText.isEmpty())
        m_moduleTxt->setText(progress.tableText);
    m_moduleBar->setValue(progress.tablePercent);
    repaint();
}

void frmExport::startExport()
{
    // result is declared outside the braces so that hourglass's scope ends before the message is
    // shown.
    TextExportResult result;
    {
        WaitCursor hourglass;
        // The box holds native separators; they are turned back to '/' and any trailing one is
        // dropped before the path is used.
        const QString folder = QDir::fromNativeSeparators(withoutTrailingSeparator(m_baseSti->text()));
        result = StartExport(m_main.session(), {folder, {}},
                             [this](const ExportProgress &progress) { showProgress(progress); });
    }
    if (!result.message.isEmpty())
        m_main.prompter().inform(result.message);
}

void frmExport::goToImport()
{
    // The main window is copied to a local first, so nothing of this object is read after
    // closeChildWindow; the lambda captures only that local.
    frmMain &main = m_main;
    frmMain::closeChildWindow(this);
    RunStep(main.prompter(), [&main] { main.openWindow(kImportWindow); });
}
