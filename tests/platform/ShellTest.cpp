#include "platform/implementations/DesktopShell.h"

#include "common/Failure.h"

#include <QDesktopServices>
#include <QObject>

#include <gtest/gtest.h>

using veltrano::platform::DesktopShell;

namespace {

// Stands in for the desktop's handlers so nothing is launched.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    UrlRecorder()
    {
        for (const char* scheme : {"file", "http", "https", "ftp", "javascript", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "record");
    }
    ~UrlRecorder() override
    {
        for (const char* scheme : {"file", "http", "https", "ftp", "javascript", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void record(const QUrl& url) { opened.append(url); }
};

}  // namespace

TEST(DesktopShell, FolderIsOpenedAsAFileUrlWithItsNameIntact)
{
    UrlRecorder recorder;
    DesktopShell shell;
    const QString folder = QStringLiteral("/home/user/My #1 Samples?/100% ready/");
    shell.openFolder(folder);

    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0].scheme(), "file");
    EXPECT_EQ(recorder.opened[0].toLocalFile(), folder);
}

TEST(DesktopShell, OnlyHttpAndHttpsAddressesAreOpened)
{
    const struct {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://www.example.com/veltrano", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/Path?q=1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:support@example.com", false},
        {"ftp://example.com/", false},
        {"www.example.com", false},
        {"\"https://example.com\" & rm -rf ~", false},
        {"https://", false},
        {"", false},
    };
    DesktopShell shell;
    for (const auto& c : cases) {
        UrlRecorder recorder;
        const QString address = QString::fromUtf8(c.address);
        if (c.opened) {
            shell.openWebAddress(address);
            ASSERT_EQ(recorder.opened.size(), 1) << c.address;
            EXPECT_EQ(recorder.opened[0], QUrl(address)) << c.address;
        } else {
            EXPECT_THROW(shell.openWebAddress(address), veltrano::Failure) << c.address;
            EXPECT_TRUE(recorder.opened.isEmpty()) << c.address;
        }
    }
}

#include "ShellTest.moc"
