/*
 * Drives AddFilesByDialog through scripted prompts instead of a real open dialog, then checks the
 * paths appended to a FileList and the messages shown. An answer containing NUL characters is a
 * folder followed by file names, and each name is joined to the folder with one separator, so the
 * root folder gives "/a.pptx". An answer without NUL is appended as it stands, doubled slash
 * included. An empty answer leaves the list alone, and a path already listed is appended again. A
 * dialog failure gives either the too-many-files message or an error report. Every case also
 * checks the dialog's caption, filter and style.
 */
#include "filelist/AddFilesByDialog.h"
#include "filelist/AddFilesByDialog.h"
#include "filelist/FileList.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/ErrorReport.h"
#include "support/QtPrinting.h"
#include "support/ScriptedPrompts.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace veltrano::filelist {
namespace {

// Separates the folder and each name in a multiple-selection answer.
const QChar Nul(0);

TEST(AddFilesByDialog, AppendsWhatTheDialogGaveInItsOrder)
{
    // Sets the title that the captions of non-error messages are compared with below.
    procedures::setApplicationTitle(procedures::ProductTitle);
    const QString tooMany = "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.";
    const struct {
        const char* what;
        QStringList listed;
        QString answer;
        int failure;  // the dialog fails with this number instead of answering
        QStringList expected;
        QStringList messages;
    } cases[] = {
        {"one file, as it is", {}, "/home/u//deck.pptx", 0, {"/home/u//deck.pptx"}, {}},
        {"three files in a folder", {}, QString("/home/u") + Nul + "b.ppt" + Nul + "a.pptx" + Nul + "c d.odp", 0,
         {"/home/u/b.ppt", "/home/u/a.pptx", "/home/u/c d.odp"}, {}},
        {"three files in the root folder", {}, QString("/") + Nul + "a.pptx" + Nul + "b.ppt" + Nul + "c", 0,
         {"/a.pptx", "/b.ppt", "/c"}, {}},
        {"cancelled", {"/x.pptx"}, "", 0, {"/x.pptx"}, {}},
        {"a file already listed", {"/home/u/deck.pptx"}, "/home/u/deck.pptx", 0,
         {"/home/u/deck.pptx", "/home/u/deck.pptx"}, {}},
        {"too many files", {"/x.pptx"}, "", 20476, {"/x.pptx"}, {tooMany}},
        {"the dialog fails otherwise", {}, "", 5, {},
         {procedures::errorReportText(filelist::LocationAddFiles, 112, "Invalid procedure call or argument")}},
    };
    for (const auto& c : cases) {
        QTreeWidget widget;
        widget.setColumnCount(1);
        FileList list(widget);
        for (const QString& path : c.listed)
            list.AppendPath(path);
        platform::ScriptedPrompts prompts;
        if (c.failure)
            prompts.scriptOpenFilesFailure(c.failure);
        else
            prompts.scriptText(c.answer);

        // The list already holds the listed paths, so each expectation shows what was appended
        // after them, in the dialog's order.
        AddFilesByDialog(list, prompts);

        QStringList texts;
        // FileList positions run from 1 to count.
        for (int position = 1; position <= list.count(); ++position)
            texts << list.textAt(position);
        EXPECT_EQ(texts, c.expected) << c.what;
        // Asserted, so front() is never taken from an empty record; even a failing dialog is
        // recorded as asked.
        ASSERT_FALSE(prompts.asked().empty()) << c.what;
        const auto& dialog = prompts.asked().front();
        EXPECT_EQ(dialog.kind, "open");
        EXPECT_EQ(dialog.caption, "Add File(s) - Hold Ctrl to select multiple files");
        EXPECT_EQ(dialog.text, "PowerPoint Files (*.p*)|*.p*|All Files (*.*)|*.*|");
        EXPECT_EQ(dialog.style, 2621953) << "long names, explorer, several files, read-only box checked";
        QStringList messages;
        for (const auto& asked : prompts.messages()) {
            messages << asked.text;
            // Style 48 messages, the error reports, carry "Application Error"; the others carry
            // the title set at the start.
            EXPECT_EQ(asked.caption, asked.style == 48 ? "Application Error" : "Veltrano") << c.what;
        }
        EXPECT_EQ(messages, c.messages) << c.what;
    }
}

}  // namespace
}  // namespace veltrano::filelist
