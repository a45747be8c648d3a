/*
 * Builds the modal About box: the application title in an enlarged bold font, a version line, an
 * OK button that accepts the dialog, and a System Info button that opens a second modal dialog.
 * versionLine is static, so other code can get the same text without building the dialog.
 * showSystemInfo reads the platform, Qt and program details at the moment the button is pressed.
 * It shows them in a read-only text box, together with the folder handed to the constructor.
 */
#include "shell/frmAbout.h"

#include "shell/WidgetPrompter.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

frmAbout::frmAbout(const QString &programFolder, QWidget *parent) : QDialog(parent), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Om ") + WidgetPrompter::kTitle);
    setModal(true);

    auto *title = new QLabel(WidgetPrompter::kTitle, this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = title->font();
    // Scales the label's own font rather than setting a fixed size, so the title grows with
    // whatever size the platform gives labels: a 9-point default becomes 14.4 points.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *version = new QLabel(versionLine(), this);
    version->setObjectName(QStringLiteral("lblVersion"));

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *info = new QPushButton(QStringLiteral("&System Info..."), this);
    info->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(info, &QPushButton::clicked, this, &frmAbout::showSystemInfo);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(info);
    buttons->addStretch();
    auto *texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addStretch();
    auto *layout = new QHBoxLayout(this);
    // Stretch factor 1 gives the text column all spare width, while the button column keeps its
    // natural width.
    layout->addLayout(texts, 1);
    layout->addLayout(buttons);
    resize(380, 160);
}

QString frmAbout::versionLine()
{
    // The date is the executable's last-modified time, read from disk on every call, so copying or
    // touching the program file changes what is shown.
    const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    // Each arg fills the lowest-numbered placeholder still open, so major, minor, revision and
    // date land in %1 to %4 in that order: version 1.2.3 gives "Version 1.2.3", two spaces, then
    // the date as two-digit day, month and year.
    return QStringLiteral("Version %1.%2.%3  %4")
        .arg(FYRVAL_VERSION_MAJOR)
        .arg(FYRVAL_VERSION_MINOR)
        .arg(FYRVAL_VERSION_REVISION)
        .arg(built.toString(QStringLiteral("dd.MM.yy")));
}

void frmAbout::showSystemInfo()
{
    // The dialog lives on the stack and exec() blocks until OK, so the text box and button box,
    // parented to it, are destroyed when the method returns.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SystemInfo"));
    dialog.setWindowTitle(QStringLiteral("System Info"));
    const QStringList lines = {
        QStringLiteral("Operating system: %1").arg(QSysInfo::prettyProductName()),
        QStringLiteral("Kernel: %1 %2").arg(QSysInfo::kernelType(), QSysInfo::kernelVersion()),
        QStringLiteral("Architecture: %1").arg(QSysInfo::currentCpuArchitecture()),
        QStringLiteral("Host: %1").arg(QSysInfo::machineHostName()),
        QStringLiteral("Qt: %1 (built with %2)").arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR)),
        QStringLiteral("Platform: %1").arg(QGuiApplication::platformName()),
        QStringLiteral("Program: %1").arg(QCoreApplication::applicationFilePath()),
        QStringLiteral("Portfolio folder: %1").arg(m_programFolder),
    };
    auto *details = new QPlainTextEdit(lines.join(QLatin1Char('\n')), &dialog);
    details->setReadOnly(true);
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(details);
    layout->addWidget(buttons);
    dialog.resize(520, 260);
    dialog.exec();
}
