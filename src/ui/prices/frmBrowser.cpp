/*
 * The window loads quote pages through a WebDownload on its own QNetworkAccessManager and keeps a
 * linear history with m_current as the index of the page in view. navigate cuts off any forward
 * history and appends the address; load starts the download; showPage displays the result and
 * drops m_download. isBusy, the caption and the Back, Forward and Stop actions all follow from
 * m_download and the history. The file format read at construction supplies the quote sources, the
 * home address and the default file name. Saving hands the address box's text and the file name to
 * SaveWebQuotes.
 */
#include "prices/frmBrowser.h"

#include "data/Prompter.h"
#include "prices/PriceFiles.h"
#include "settings/Session.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolBar>

namespace {

const QString kWorking = QStringLiteral("Working...");

// A page counts as markup when its content type mentions "html" in any case, or when its trimmed
// text opens with '<'.
bool isMarkup(const WebPage &page)
{
    return page.contentType.contains(QLatin1String("html"), Qt::CaseInsensitive)
           || page.text.trimmed().startsWith(QLatin1Char('<'));
}

} // namespace

frmBrowser::frmBrowser(frmMain &main) : m_main(main), m_network(std::make_unique<QNetworkAccessManager>())
{
    setObjectName(QStringLiteral("frmBrowser"));
    // Closing deletes the window, and with it the network manager and any download still running.
    setAttribute(Qt::WA_DeleteOnClose);

    Session &session = main.session();
    const FileFormat format = ReadFileFormat(*session.MainDatabase);
    m_sources = WebQuoteSources::from(format);
    m_home = WebQuoteStartAddress(format);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbToolBar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_back = toolbar->addAction(QStringLiteral("Back"), this, &frmBrowser::goBack);
    m_forward = toolbar->addAction(QStringLiteral("Forward"), this, &frmBrowser::goForward);
    m_stop = toolbar->addAction(QStringLiteral("Stop"), this, &frmBrowser::stop);
    // Refresh reloads the current history entry without adding to the history; with an empty
    // history it does nothing.
    toolbar->addAction(QStringLiteral("Refresh"), this, [this] {
        if (m_current >= 0)
            load(m_history.at(m_current));
    });
    toolbar->addAction(QStringLiteral("Home"), this, [this] { navigate(m_home); });

    m_address = new QComboBox(this);
    m_address->setObjectName(QStringLiteral("cboAddress"));
    m_address->setEditable(true);
    // Typed addresses are not added by the combo box itself; navigate adds each address once.
    m_address->setInsertPolicy(QComboBox::NoInsert);
    m_address->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *addressLabel = new QLabel(QStringLiteral("&Address:"), this);
    addressLabel->setBuddy(m_address);
    connect(m_address->lineEdit(), &QLineEdit::returnPressed, this, [this] { navigate(m_address->currentText()); });
    connect(m_address, &QComboBox::activated, this, [this](int index) { navigate(m_address->itemText(index)); });

    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QStringLiteral("txtFileName"));
    // A blank stored file name falls back to the default price file in the program folder.
    m_fileName->setText(format.Ratefile.trimmed().isEmpty() ? WebQuoteDefaultPriceFile(session.ProgramFolder)
                                                            : format.Ratefile);
    auto *fileLabel = new QLabel(QStringLiteral("Fil navn:"), this);
    fileLabel->setBuddy(m_fileName);
    auto *chooseFile = new QPushButton(QStringLiteral("..."), this);
    chooseFile->setObjectName(QStringLiteral("cmdGetFileName"));
    chooseFile->setFixedWidth(chooseFile->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
    connect(chooseFile, &QPushButton::clicked, this, &frmBrowser::chooseFileName);
    auto *save = new QPushButton(QStringLiteral("Lagre Kurser på fil"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    connect(save, &QPushButton::clicked, this, &frmBrowser::saveQuotes);

    m_view = new QTextBrowser(this);
    m_view->setObjectName(QStringLiteral("brwWebBrowser"));
    m_view->setOpenLinks(false);
    connect(m_view, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &link) { navigate(m_pageUrl.resolved(link).toString()); });

    auto *layout = new QGridLayout(this);
    layout->addWidget(toolbar, 0, 0, 1, 4);
    layout->addWidget(addressLabel, 1, 0);
    layout->addWidget(m_address, 1, 1, 1, 3);
    layout->addWidget(fileLabel, 2, 0);
    layout->addWidget(m_fileName, 2, 1);
    layout->addWidget(chooseFile, 2, 2);
    layout->addWidget(save, 2, 3);
    layout->addWidget(m_view, 3, 0, 1, 4);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);

    navigate(m_home);
}

// Defined here rather than in the header, where QNetworkAccessManager is incomplete and its
// unique_ptr could not be destroyed.
frmBrowser::~frmBrowser() = default;

void frmBrowser::navigate(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return;
    // Drops the entries ahead of the current one; with [A, B, C] and m_current 0, navigating to D
    // leaves [A, D] and m_current 1. At the start m_current is -1, so mid(0, 0) empties the list.
    m_history = m_history.mid(0, m_current + 1);
    m_history << trimmed;
    m_current = int(m_history.size()) - 1;
    if (m_address->findText(trimmed) < 0)
        m_address->addItem(trimmed);
    load(trimmed);
}

void frmBrowser::load(const QString &address)
{
    m_address->setCurrentText(address);
    // Assigning the new download destroys any previous one, so only the latest address reports to
    // showPage.
    m_download = std::make_unique<WebDownload>(*m_network, WebAddressUrl(address), WebDownloadLimits{},
                                               [this](const WebPage &page) { showPage(page); });
    updateCaptionAndButtons();
}

void frmBrowser::showPage(const WebPage &page)
{
    // The URL is kept even for a failed page, so links are always resolved against the page last
    // shown.
    m_pageUrl = page.url;
    if (!page.ok()) {
        m_view->setPlainText(page.failure);
        m_pageName = page.url.toString();
    } else if (isMarkup(page)) {
        // The default font is reset here because the plain-text branch may have switched the
        // document to a fixed font.
        m_view->document()->setDefaultFont(m_view->font());
        m_view->setHtml(page.text);
        // The HTML title names the page when it has one; otherwise the URL is used.
        m_pageName = m_view->documentTitle().isEmpty() ? page.url.toString() : m_view->documentTitle();
    } else {
        // Plain quote pages are written in fixed columns.
        m_view->document()->setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        m_view->setPlainText(page.text);
        m_pageName = page.url.toString();
    }
    // Clearing the download ends the busy state, so the caption changes from "Working..." to the
    // page name.
    m_download.reset();
    updateCaptionAndButtons();
}

void frmBrowser::stop()
{
    // Stopping leaves the previous page in the view, and the caption returns to its name.
    m_download.reset();
    updateCaptionAndButtons();
}

void frmBrowser::goBack()
{
    // Back and Forward move the index and reload the entry without changing the history.
    if (m_current > 0)
        load(m_history.at(--m_current));
}

void frmBrowser::goForward()
{
    if (m_current + 1 < m_history.size())
        load(m_history.at(++m_current));
}

void frmBrowser::updateCaptionAndButtons()
{
    // While a download runs the caption reads "Working..."; otherwise it shows the last page's
    // name.
    setWindowTitle(isBusy() ? kWorking : m_pageName);
    m_back->setEnabled(m_current > 0);
    m_forward->setEnabled(m_current + 1 < m_history.size());
    m_stop->setEnabled(isBusy());
}

void frmBrowser::chooseFileName()
{
    // No overwrite prompt, because choosing only fills the box; the file is written by "Lagre
    // Kurser på fil".
    const QString chosen = QFileDialog::getSaveFileName(this, QString(), m_fileName->text(), QString(), nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    if (!chosen.isEmpty())
        m_fileName->setText(chosen);
}

void frmBrowser::saveQuotes()
{
    Prompter &prompter = m_main.prompter();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Uses the address box's current text, not the URL of the page last shown, together with the
    // trimmed file name; an empty result means there is nothing to report.
    const QString failure = SaveWebQuotes(prompter, m_address->currentText(), m_fileName->text().trimmed(),
                                          WebQuoteRawFile(m_main.session().ProgramFolder), m_sources);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty())
        prompter.inform(failure);
}

void RegisterBrowserWindow(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmBrowser"), [](frmMain &m) { return new frmBrowser(m); });
}
