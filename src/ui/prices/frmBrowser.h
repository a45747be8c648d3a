#pragma once

#include "prices/WebQuotes.h"

#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QNetworkAccessManager;
class QTextBrowser;
class frmMain;

// The quote page window ("Hent kurser fra Internett..."): shows a quote service's page as
// downloaded text and saves it, cleaned, as the price file that "Fra fil" reads. The view is a
// text browser: the pages are plain quotes, and the download, not the view, is what matters.
class frmBrowser : public QWidget {
    Q_OBJECT
public:
    explicit frmBrowser(frmMain &main);
    ~frmBrowser() override;

    // Shows the page at the address and makes it the newest in the window's history.
    void navigate(const QString &address);
    bool isBusy() const { return m_download != nullptr; }
    // Wide enough for a quote dump's fixed-column lines.
    QSize sizeHint() const override { return {820, 560}; }

private:
    void load(const QString &address);
    void showPage(const WebPage &page);
    void stop();
    void goBack();
    void goForward();
    void updateCaptionAndButtons();
    void chooseFileName();
    // "Lagre Kurser på fil"
    void saveQuotes();

    frmMain &m_main;
    QString m_home;
    WebQuoteSources m_sources;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<WebDownload> m_download;
    QStringList m_history;
    int m_current = -1;
    QUrl m_pageUrl;
    QString m_pageName;

    QComboBox *m_address = nullptr;
    QLineEdit *m_fileName = nullptr;
    QTextBrowser *m_view = nullptr;
    QAction *m_back = nullptr;
    QAction *m_forward = nullptr;
    QAction *m_stop = nullptr;
};

// Makes the window available to the main window by its name, "frmBrowser".
void RegisterBrowserWindow(frmMain &main);
