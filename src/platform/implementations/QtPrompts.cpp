/*
 * Implements the prompts with Qt widgets. Each public call builds its box or dialog through a
 * static builder, runs it modally with exec, and turns the result into the interface's return
 * value. The builders take the parent explicitly, so a box can be built without being shown.
 * parent_ is a QPointer, so a parent window that has been deleted reads as null and the boxes open
 * unparented. Caller text has its line breaks converted first, and message text is shown as plain
 * text.
 */
#include "platform/implementations/QtPrompts.h"

#include "platform/implementations/PromptConversions.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace veltrano::platform {

namespace {

// The read-only box below the dialog's own controls. Its state is not part of the answer.
void addReadOnlyBox(QFileDialog& dialog, bool checked)
{
    // The added box relies on the dialog's layout being a grid; with any other layout the box is
    // silently left out.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    // The box is parented to the dialog, so the dialog owns and deletes it.
    auto* box = new QCheckBox(QStringLiteral("Open as &read-only"), &dialog);
    box->setObjectName(QStringLiteral("readOnlyBox"));
    box->setChecked(checked);
    // The box goes into a new row below the last one and spans every column.
    grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

QtPrompts::QtPrompts(QWidget* parent) : parent_(parent) {}

void QtPrompts::setParentWidget(QWidget* parent)
{
    parent_ = parent;
}

std::unique_ptr<QMessageBox> QtPrompts::buildMessageBox(const QString& text, int style, const QString& caption,
                                                        QWidget* parent)
{
    // The icon and buttons come from the style bits, and the text's CR and CR LF become line
    // breaks first.
    auto box = std::make_unique<QMessageBox>(messageIcon(style), caption, toDisplayText(text),
                                             messageButtons(style), parent);
    // Messages carry file names; a "<" in one must never be read as markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}

int QtPrompts::answerOf(const QMessageBox& box)
{
    const QAbstractButton* clicked = box.clickedButton();
    // The null check matters: a box with no Yes button returns null from button, which would
    // otherwise equal a null clickedButton.
    if (clicked != nullptr && clicked == box.button(QMessageBox::Yes))
        return AnswerYes;
    // On a Yes/No box, every way of closing other than Yes counts as No.
    if (box.button(QMessageBox::No) != nullptr)
        return AnswerNo;  // No, Escape, or the window closed
    // A box with only OK answers OK however it was closed.
    return AnswerOk;
}

int QtPrompts::messageBox(const QString& text, int style, const QString& caption)
{
    const std::unique_ptr<QMessageBox> box = buildMessageBox(text, style, caption, parent_);
    box->exec();
    return answerOf(*box);
}

QString QtPrompts::inputBox(const QString& prompt, const QString& caption, const QString& defaultText)
{
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(caption);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(toDisplayText(prompt));
    // The first QLabel child that is found is set to plain text, so markup in the prompt is not
    // interpreted there.
    if (auto* label = dialog.findChild<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(defaultText);
    // Cancelling or closing the dialog gives an empty string, which is the same as accepting an
    // empty entry.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue();
}

std::unique_ptr<QFileDialog> QtPrompts::buildOpenFilesDialog(const OpenFilesRequest& request, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, request.title);
    // Qt's own dialog on every desktop, so that the read-only box can be shown in it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Multi-select allows several existing files and single mode allows exactly one; neither mode
    // accepts a name that does not exist.
    dialog->setFileMode((request.flags & OpenAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                               : QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!(request.flags & OpenHideReadOnly))
        addReadOnlyBox(*dialog, request.flags & OpenReadOnlyChecked);
    const QStringList filters = toQtNameFilters(request.filter);
    // With no usable filter, no name filters are set and Qt's default applies.
    if (!filters.isEmpty()) {
        // The names already show their patterns; Qt's copy of them stays hidden.
        dialog->setOption(QFileDialog::HideNameFilterDetails);
        dialog->setNameFilters(filters);
    }
    return dialog;
}

QString QtPrompts::openFiles(const OpenFilesRequest& request)
{
    const std::unique_ptr<QFileDialog> dialog = buildOpenFilesDialog(request, parent_);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    // selectionText may throw when the joined selection is too long, and that exception passes out
    // of openFiles to the caller.
    return selectionText(dialog->selectedFiles());
}

std::unique_ptr<QFileDialog> QtPrompts::buildFolderDialog(const QString& caption, const QString& startFolder,
                                                          QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // A start folder that is empty or is not an existing folder is ignored, and the dialog opens
    // where Qt chooses.
    if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir())
        dialog->setDirectory(startFolder);
    return dialog;
}

QString QtPrompts::browseForFolder(const QString& caption, const QString& startFolder)
{
    const std::unique_ptr<QFileDialog> dialog = buildFolderDialog(caption, startFolder, parent_);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string when nothing came back.
    return dialog->selectedFiles().value(0);
}

}  // namespace veltrano::platform
