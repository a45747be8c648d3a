// The files the program keeps are written through a temporary file, never through a link.
#include "data/Codec1252.h"
#include "data/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    // Returns a marker text when the file cannot be opened, so a failed comparison still shows
    // readable output.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(FileReplace, ALinkUnderTheNameIsReplacedAndItsTargetLeftAlone)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath("annet.txt");
    writeFile(elsewhere, "someone else's\n");
    const struct {
        const char *name;
        std::function<bool(const QString &)> write;
        QByteArray expected;
    } cases[] = {
        {"replaced", [](const QString &path) { return ReplaceFileContents(path, "ny\n"); }, "ny\n"},
        {"appended", [](const QString &path) { return AppendFileContents(path, "logg\n"); }, "logg\n"},
        {"legacy lines", [](const QString &path) { return writeLegacyLines(path, {"linje"}); }, "linje\r\n"},
    };
    // Each writer gets a name that is a symlink to another file. Afterwards the name must be a
    // regular file holding only the new bytes, the link's target must be unchanged, and others may
    // neither read nor write the file. The appended case yields only logg, so appending never
    // takes in the target's content.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("Akelius.txt");
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(elsewhere, path));
        ASSERT_TRUE(c.write(path));
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(contents(path), c.expected);
        EXPECT_EQ(contents(elsewhere), "someone else's\n");
        EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
    }
}

TEST(FileReplace, AppendingKeepsWhatTheFileHeld)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("IMPORT.LOG");
    // Appending to an absent file creates it, and a second append keeps the first line ahead of
    // the new one.
    ASSERT_TRUE(AppendFileContents(path, "første\n"));
    ASSERT_TRUE(AppendFileContents(path, "andre\n"));
    EXPECT_EQ(contents(path), QByteArray("første\nandre\n"));
}
