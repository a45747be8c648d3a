/*
 * Starts the desktop program: builds the Qt application with Norwegian translations, reads the
 * --folder and --open options, and exits at once with status 0 when the SingleInstance for that
 * folder does not start. Otherwise it builds the session and, under a wait cursor, either takes an
 * offered migration or opens the portfolio. It then shows the main window, sends the prompter's
 * status texts to it, and connects the instance's activation requests to it. Last, it opens the
 * window named by --open and runs the event loop.
 */
#include "data/Database.h"
#include "migration/Migration.h"
#include "register/PendingPriceMoves.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/PrinterFonts.h"
#include "shell/SingleInstance.h"
#include "shell/Translations.h"
#include "shell/WidgetPrompter.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fyrval"));
    InstallNorwegianTranslations(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fyrval Aksje Hushol"));
    parser.addHelpOption();
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("Portefølje-mappen."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption openOption(QStringLiteral("open"), QStringLiteral("Åpner vinduet ved start."),
                                        QStringLiteral("NAME"));
    parser.addOption(folderOption);
    parser.addOption(openOption);
    parser.process(app);

    // When --folder is absent, parser.value gives an empty string, and DefaultProgramFolder
    // chooses the folder.
    const QString folder = DefaultProgramFolder(parser.value(folderOption));
    // The instance stays alive until main returns, because its activationRequested signal is
    // connected to the window further down.
    SingleInstance instance(folder);
    if (!instance.start())
        return 0;

    WidgetPrompter prompter;
    Session session(folder, prompter);
    UsePrinterFonts(session);
    std::unique_ptr<frmMain> window;
    {
        // The block limits the wait object to the loading and the window's creation, so it ends
        // before the --open window and the event loop.
        WaitCursor wait;
        try {
            // An old Access portfolio may be carried over first; declined, it is refused below.
            if (!OfferMigration(session))
                OpenPortfolio(session);
        } catch (const DbError &error) {
            // A portfolio that is not ours is left untouched; the program has nothing to show.
            prompter.inform(error.message());
            // A DbError ends the program with status 1 before any window exists.
            return 1;
        } catch (const std::exception &error) {
            // Any other exception is only reported, and the main window is still built on the
            // session as it stands.
            prompter.inform(ErrorText(error) + QStringLiteral(" in loading main form."));
        }
        window = std::make_unique<frmMain>(session);
        // The sink captures the window's raw pointer; the unique_ptr keeps ownership.
        prompter.statusSink = [w = window.get()](const QString &text) { w->setStatusMessage(text); };
        QObject::connect(&instance, &SingleInstance::activationRequested, window.get(), &frmMain::bringToFront);
        window->show();
    }
    if (parser.isSet(openOption)) {
        try {
            // The --open name is used only after the window is shown, and a failure is reported
            // without stopping the program.
            window->openWindow(parser.value(openOption));
        } catch (const std::exception &error) {
            prompter.inform(ErrorText(error));
        }
    }
    return QApplication::exec();
}
