#include "platform/implementations/PromptConversions.h"
#include "platform/implementations/QtPrompts.h"
#include "support/ModalAnswers.h"

#include "FailureNumber.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace veltrano::platform;

TEST(PromptText, CarriageReturnsAndLineFeedsEachBreakOneLine)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Done.", "Done."},
        {"", ""},
        {"one\r\ntwo", "one\ntwo"},
        {"one\rtwo", "one\ntwo"},
        {"one\ntwo", "one\ntwo"},
        {"load:\r\r(* for all files)", "load:\n\n(* for all files)"},
        {"a\r\n\r\nb", "a\n\nb"},
        {"a\n\rb", "a\n\nb"},
        {"\r\n\r", "\n\n"},
        {"end\r", "end\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toDisplayText(QString::fromLatin1(c.text)), QString::fromLatin1(c.shown)) << c.text;
}

TEST(PromptText, MessageBoxShowsTheStylesButtonsIconAndPlainText)
{
    const struct {
        int style;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
    } cases[] = {
        {StyleOkOnly, QMessageBox::Ok, QMessageBox::NoIcon},
        {StyleYesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon},
        {StyleOkWarning, QMessageBox::Ok, QMessageBox::Warning},
    };
    for (const auto& c : cases) {
        const auto box = QtPrompts::buildMessageBox("<b>a.ppt</b>\r\rPlease e-mail us.", c.style,
                                                    "Application Error", nullptr);
        EXPECT_EQ(box->standardButtons(), c.buttons) << c.style;
        EXPECT_EQ(box->icon(), c.icon) << c.style;
        EXPECT_EQ(box->windowTitle(), "Application Error");
        EXPECT_EQ(box->text(), "<b>a.ppt</b>\n\nPlease e-mail us.");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
    }
}

TEST(PromptText, MessageBoxAnswers)
{
    const struct {
        int style;
        QMessageBox::StandardButton pressed;  // NoButton: closed with Escape
        int answer;
    } cases[] = {
        {StyleOkOnly, QMessageBox::Ok, AnswerOk},
        {StyleOkOnly, QMessageBox::NoButton, AnswerOk},
        {StyleOkWarning, QMessageBox::Ok, AnswerOk},
        {StyleYesNo, QMessageBox::Yes, AnswerYes},
        {StyleYesNo, QMessageBox::No, AnswerNo},
        {StyleYesNo, QMessageBox::NoButton, AnswerNo},
    };
    for (const auto& c : cases) {
        const auto box = QtPrompts::buildMessageBox("Open the folder?", c.style, "Veltrano", nullptr);
        if (c.pressed != QMessageBox::NoButton)
            box->button(c.pressed)->click();
        else if (box->escapeButton() != nullptr)
            box->escapeButton()->click();
        EXPECT_EQ(QtPrompts::answerOf(*box), c.answer) << c.style << " " << c.pressed;
    }
}

TEST(OpenFileFilter, BecomesQtNameFilters)
{
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"PowerPoint Files (*.p*)|*.p*|All Files (*.*)|*.*|",
         {"PowerPoint Files (*.p*) (*.p*)", "All Files (*.*) (*)"}},
        {"Decks|*.ppt;*.pptx", {"Decks (*.ppt *.pptx)"}},
        {"|*.odp|", {"*.odp (*.odp)"}},
        {"Only a name|", {}},
        {"Empty pattern||Text|*.txt", {"Text (*.txt)"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toQtNameFilters(QString::fromLatin1(c.filter)), c.expected) << c.filter;
}

TEST(OpenFileSelection, OnePathAsItIsSeveralAsFolderAndNames)
{
    const QChar nul(0);
    const struct {
        QStringList picked;
        QString returned;
    } cases[] = {
        {{}, ""},
        {{"/home/u/a.ppt"}, "/home/u/a.ppt"},
        {{"/home/u/b.ppt", "/home/u/a.ppt", "/home/u/c d.pptx"},
         QString("/home/u") + nul + "b.ppt" + nul + "a.ppt" + nul + "c d.pptx"},
        {{"/a.ppt", "/b.ppt"}, QString("/") + nul + "a.ppt" + nul + "b.ppt"},
        {{"/home/u/x/a.ppt", "/home/u/y/b.ppt"}, QString("/home/u") + nul + "x/a.ppt" + nul + "y/b.ppt"},
        {{"/home/uv/a.ppt", "/home/u/b.ppt"}, QString("/home") + nul + "uv/a.ppt" + nul + "u/b.ppt"},
        {{"/srv/a.ppt", "/home/b.ppt"}, QString("/") + nul + "srv/a.ppt" + nul + "home/b.ppt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(selectionText(c.picked), c.returned) << c.picked.join(',').toStdString();
}

TEST(OpenFileSelection, LongerThanTheNameTextIsFailure20476)
{
    // Folder "/f" (2), then per name a NUL and 9 characters: 2 + 10 * n characters in all.
    auto names = [](int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths.append(QStringLiteral("/f/%1.ppt").arg(i, 5, 10, QLatin1Char('0')));
        return paths;
    };
    EXPECT_EQ(selectionText(names(2999)).size(), 29992);
    EXPECT_EQ(failureNumber([&] { selectionText(names(2999)); }), std::nullopt);
    EXPECT_EQ(failureNumber([&] { selectionText(names(3000)); }), 20476);  // 30002 characters

    const QString exactly = "/" + QString(MaxSelectionLength - 1, QLatin1Char('x'));
    EXPECT_EQ(failureNumber([&] { selectionText({exactly}); }), std::nullopt);
    EXPECT_EQ(failureNumber([&] { selectionText({exactly + "x"}); }), 20476);
}

const OpenFilesRequest AddFilesRequest{"Add File(s) - Hold Ctrl to select multiple files",
                                       "PowerPoint Files (*.p*)|*.p*|All Files (*.*)|*.*|", 2621953};

TEST(OpenFileDialog, ShowsTheTitleFilterNamesAndThePresetReadOnlyBox)
{
    const auto dialog = QtPrompts::buildOpenFilesDialog(AddFilesRequest, nullptr);
    const auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown.append(types->itemText(i));

    EXPECT_EQ(shown, (QStringList{"PowerPoint Files (*.p*)", "All Files (*.*)"}));
    EXPECT_EQ(dialog->windowTitle(), "Add File(s) - Hold Ctrl to select multiple files");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    const auto* readOnly = dialog->findChild<QCheckBox*>("readOnlyBox");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_TRUE(readOnly->isChecked());

    const auto single = QtPrompts::buildOpenFilesDialog({"One", "All|*.*|", OpenHideReadOnly}, nullptr);
    EXPECT_EQ(single->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(single->findChild<QCheckBox*>("readOnlyBox"), nullptr);
}

// The names the dialog lists in its current folder, sorted. Its model reads the folder in the
// background, in batches: this waits up to 10 s for the names a test expects.
QStringList listedNames(QFileDialog& dialog, const QStringList& expected)
{
    auto* view = dialog.findChild<QListView*>("listView");
    if (!view)
        return {};
    QStringList names;
    QElapsedTimer waited;
    waited.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const QModelIndex root = view->rootIndex();
        names.clear();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            const QModelIndex index = view->model()->index(row, 0, root);
            if (index.flags() & Qt::ItemIsEnabled)
                names.append(index.data().toString());
        }
        names.sort();
    } while (names != expected && waited.elapsed() < 10000);
    return names;
}

void pressOpen(QFileDialog& dialog)
{
    clickWhenEnabled(*dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open));
}

// The real dialog, shown by openFiles and answered as a user would.
TEST(OpenFileDialog, FiltersAsItsPatternsSayAndGivesFolderAndNamesForSeveralFiles)
{
    QTemporaryDir folder;
    for (const char* name : {"a.pptx", "b.ppt", "c.odp", "noext", "Upper.PPTX"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QtPrompts prompts;
    ModalAnswers answers;
    QStringList firstFilter;
    QStringList secondFilter;
    answers.then<QFileDialog>([&](QFileDialog& dialog) {
        dialog.setDirectory(folder.path());
        firstFilter = listedNames(dialog, {"Upper.PPTX", "a.pptx", "b.ppt"});
        dialog.selectNameFilter(dialog.nameFilters().at(1));
        secondFilter = listedNames(dialog, {"Upper.PPTX", "a.pptx", "b.ppt", "c.odp", "noext"});
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText("\"b.ppt\" \"noext\" \"a.pptx\"");
        pressOpen(dialog);
    });
    const QString picked = prompts.openFiles(AddFilesRequest);
    ASSERT_TRUE(answers.allAnswered());

    EXPECT_EQ(firstFilter, (QStringList{"Upper.PPTX", "a.pptx", "b.ppt"}));
    EXPECT_EQ(secondFilter, (QStringList{"Upper.PPTX", "a.pptx", "b.ppt", "c.odp", "noext"}));
    const QChar nul(0);
    EXPECT_EQ(picked, folder.path() + nul + "b.ppt" + nul + "noext" + nul + "a.pptx");

    answers.then<QFileDialog>([&](QFileDialog& dialog) {
        dialog.setDirectory(folder.path());
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText("b.ppt");
        pressOpen(dialog);
    });
    EXPECT_EQ(prompts.openFiles(AddFilesRequest), folder.filePath("b.ppt"));

    answers.then<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(prompts.openFiles(AddFilesRequest), "");
    EXPECT_EQ(answers.unexpected(), 0);
}

TEST(FolderDialog, OpensAtTheStartFolderWhenItExists)
{
    QTemporaryDir start;
    QTemporaryDir other;
    const struct {
        QString startFolder;
        bool opensThere;
    } cases[] = {
        {start.path(), true},
        {other.path() + "/", true},
        {start.path() + "/gone", false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        const auto dialog = QtPrompts::buildFolderDialog("Please select folder:", c.startFolder, nullptr);
        const QString opensAt = dialog->directory().absolutePath();
        if (c.opensThere)
            EXPECT_EQ(QDir(opensAt), QDir(c.startFolder)) << c.startFolder.toStdString();
        else
            EXPECT_TRUE(QDir(opensAt).exists()) << opensAt.toStdString();  // the dialog's own default
        EXPECT_EQ(dialog->windowTitle(), "Please select folder:");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    }
}
