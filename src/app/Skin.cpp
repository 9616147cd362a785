/*
 * Applies an optional skin file to the main window. It checks the file's attributes, then paints
 * the window and its frames, option buttons, check boxes and labels with the button colour. It
 * then reads the file as a Qt style sheet and sets it only after a throw-away probe widget is
 * styled without a parse warning. An unreadable or unparseable file throws a Failure after the
 * colours have already changed.
 */
#include "app/Skin.h"

#include "common/Failure.h"
#include "common/FailureNumbers.h"
#include "platform/FileOperations.h"
#include "platform/FileSystem.h"
#include "procedures/StandardFailureTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

namespace veltrano::app {

namespace {

// A regular file (links followed) is the only kind that has the archive attribute.
bool isPlainVisibleFile(const QString& path)
{
    const std::optional<int> attributes = platform::fileAttributes(path);
    return attributes && (*attributes & platform::AttributeArchive)
           && !(*attributes & (platform::AttributeHidden | platform::AttributeSystem));
}

void paintButtonFace(QWidget& widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    widget.setPalette(palette);
    // Without auto-fill a widget does not paint its Window colour, so the palette change would not
    // show.
    widget.setAutoFillBackground(true);
}

// Qt accepts any style sheet and only warns, when it first styles a widget with it, that it could
// not parse it; this styles a throw-away widget and listens for that warning.
QtMessageHandler previousHandler = nullptr;
bool parseWarningSeen = false;

void noteParseWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Could not parse")))
        parseWarningSeen = true;
    else if (previousHandler)
        previousHandler(type, context, message);
}

bool qtCanParse(const QString& styleSheet)
{
    parseWarningSeen = false;
    // Only the probe's styling runs under this handler; the probe is destroyed in the inner block
    // before the previous handler comes back, so any warning raised while it is polished is
    // counted.
    previousHandler = qInstallMessageHandler(noteParseWarning);
    {
        QWidget probe;
        probe.setStyleSheet(styleSheet);
        probe.ensurePolished();
    }
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    return !parseWarningSeen;
}

}  // namespace

QString skinFilePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/x/o.cjs");
}

void ApplySkin(QWidget& window, const QString& skinFile)
{
    // A missing file, or one without the archive attribute, or a hidden or system one, leaves the
    // window untouched.
    if (!isPlainVisibleFile(skinFile))
        return;

    paintButtonFace(window);
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (qobject_cast<QRadioButton*>(control) || qobject_cast<QCheckBox*>(control)
            || qobject_cast<QGroupBox*>(control) || qobject_cast<QLabel*>(control))
            paintButtonFace(*control);
    }

    const std::optional<QByteArray> content = platform::readFileContent(skinFile);
    if (!content)
        throw Failure(failure::PathFileAccessError, "The skin file " + skinFile.toStdString() + " cannot be read.");
    const QString styleSheet = QString::fromUtf8(*content);
    if (!qtCanParse(styleSheet))
        throw Failure(failure::InvalidPropertyValue,
                      "The skin file " + skinFile.toStdString() + " is not a valid style sheet.");
    window.setStyleSheet(styleSheet);
}

}  // namespace veltrano::app
