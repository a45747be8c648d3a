#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built fyrval-cli on a temporary portfolio folder.
struct CliRunner {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("portefølje"));
    QString today = QStringLiteral("15.08.2003");

    CliResult run(const QStringList &arguments) const
    {
        QProcess process;
        process.start(QStringLiteral(FYRVAL_CLI),
                      QStringList{QStringLiteral("--folder"), folder, QStringLiteral("--today"), today} + arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
};
