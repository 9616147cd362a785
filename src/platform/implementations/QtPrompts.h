#pragma once

#include "platform/Prompts.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QFileDialog;
class QMessageBox;

namespace veltrano::platform {

// The prompts drawn with Qt's own boxes and dialogs, modal to the parent window.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr);

    // The window the boxes belong to, when it is created after the prompts.
    void setParentWidget(QWidget* parent);

    int messageBox(const QString& text, int style, const QString& caption) override;
    QString inputBox(const QString& prompt, const QString& caption, const QString& defaultText) override;
    QString openFiles(const OpenFilesRequest& request) override;
    QString browseForFolder(const QString& caption, const QString& startFolder) override;

    // The box messageBox shows, built but not shown, and the answer a box gives once closed.
    static std::unique_ptr<QMessageBox> buildMessageBox(const QString& text, int style, const QString& caption,
                                                        QWidget* parent);
    static int answerOf(const QMessageBox& box);

    // The dialog openFiles shows, built but not shown.
    static std::unique_ptr<QFileDialog> buildOpenFilesDialog(const OpenFilesRequest& request, QWidget* parent);
    // The dialog browseForFolder shows, opened at startFolder when that is a folder.
    static std::unique_ptr<QFileDialog> buildFolderDialog(const QString& caption, const QString& startFolder,
                                                          QWidget* parent);

private:
    QPointer<QWidget> parent_;
};

}  // namespace veltrano::platform
