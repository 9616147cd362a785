#include "platform/implementations/IniSettingsStore.h"

#include "common/Failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using veltrano::Failure;
using veltrano::platform::IniSettingsStore;

namespace {

const QString Application = QStringLiteral("Quillmere");
const QString Section = QStringLiteral("Veltrano");

QString everyCodeFrom1To255()
{
    QString text;
    for (int code = 1; code <= 255; ++code)
        text.append(QChar(code));
    return text;
}

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

TEST(IniSettingsStore, ValuesComeBackExactlyAsWrittenFromTheFileOnDisk)
{
    const QStringList values{
        everyCodeFrom1To255(),
        QString(),
        QStringLiteral("ppt"),
        QStringLiteral("a,b,c"),
        QStringLiteral("a;b # c"),
        QStringLiteral("  padded  "),
        QStringLiteral("\"quoted\""),
        QStringLiteral("key=value"),
        QStringLiteral("@Variant(\\0\\0\\0\\x7f)"),
        QStringLiteral("@@"),
        QStringLiteral("C:\\\\double\\back"),
        QStringLiteral("[Section]\nnext=line\r\n"),
        QStringLiteral("/home/user/Samples/a.ppt|/home/user/Samples/b.pptx"),
        QStringLiteral("False"),
        QStringLiteral("true"),
        QStringLiteral("12"),
        QString::fromUtf8("€ ☃ 中文 𝄞 \xef\xbf\xbd"),
    };
    QTemporaryDir written;
    IniSettingsStore store(written.path());
    for (qsizetype i = 0; i < values.size(); ++i)
        store.saveSetting(Application, Section, QStringLiteral("Key%1").arg(i), values[i]);

    // A copy under another folder cannot be answered from any cache: what comes back was on disk.
    QTemporaryDir copied;
    ASSERT_TRUE(QFile::copy(store.fileName(Application), copied.filePath("Quillmere.ini")));
    IniSettingsStore fresh(copied.path());
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_EQ(fresh.getSetting(Application, Section, QStringLiteral("Key%1").arg(i), QStringLiteral("absent")),
                  values[i])
            << "value " << i;
}

TEST(IniSettingsStore, FileIsNamedAfterTheApplicationWithTheSectionAsGroup)
{
    QTemporaryDir dir;
    IniSettingsStore store(dir.path());
    store.saveSetting(Application, Section, QStringLiteral("Extension"), QStringLiteral("pptx"));
    store.saveSetting(Application, Section, QStringLiteral("Extension"), QStringLiteral("ppt"));

    EXPECT_EQ(store.fileName(Application), dir.filePath("Quillmere.ini"));
    EXPECT_EQ(readFile(dir.filePath("Quillmere.ini")), QStringLiteral("[Veltrano]\nExtension=ppt\n"));
}

TEST(IniSettingsStore, AbsentKeysGiveTheDefault)
{
    QTemporaryDir dir;
    IniSettingsStore store(dir.path());
    EXPECT_EQ(store.getSetting(Application, Section, "Snapshot", "False"), "False");
    EXPECT_FALSE(QFile::exists(dir.filePath("Quillmere.ini")));  // reading creates nothing

    store.saveSetting(Application, Section, "Snapshot", "");
    store.saveSetting(Application, "Other", "LastFolder", "/tmp");
    EXPECT_EQ(store.getSetting(Application, Section, "Snapshot", "False"), "");
    EXPECT_EQ(store.getSetting(Application, Section, "LastFolder", "none"), "none");
    EXPECT_EQ(store.getSetting("Elsewhere", Section, "Snapshot", "none"), "none");
}

TEST(IniSettingsStore, AStoreThatCannotBeWrittenOrReadFails)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("Quillmere.ini"));  // a folder where the file should be

    // Holds also for root, whom permission bits would not stop.
    const struct {
        QString folder;
        bool read;
    } cases[] = {
        {dir.filePath("file/sub"), false},
        {dir.path(), false},
        {dir.path(), true},
    };
    for (const auto& c : cases) {
        IniSettingsStore store(c.folder);
        try {
            if (c.read)
                store.getSetting(Application, Section, "Extension", "ppt");
            else
                store.saveSetting(Application, Section, "Extension", "ppt");
            ADD_FAILURE() << "no failure in " << c.folder.toStdString() << (c.read ? " reading" : " writing");
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), 75);
            EXPECT_NE(failure.description().find("settings file"), std::string::npos) << failure.description();
        }
    }
}
