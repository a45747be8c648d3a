#pragma once

#include "ScriptedPrompter.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A portfolio in a fresh temporary folder with a scripted prompter and a fixed today.
struct TestPortfolio {
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    std::unique_ptr<Session> session;

    explicit TestPortfolio(QDate today = QDate(2003, 8, 15), bool start = true)
    {
        session = std::make_unique<Session>(dir.path(), prompter);
        session->setToday(today);
        if (start)
            StartSession(*session);
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    Database &db() { return *session->MainDatabase; }
};
