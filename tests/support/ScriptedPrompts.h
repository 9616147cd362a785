#pragma once

#include "platform/Prompts.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace veltrano::platform {

// Test double: records every question and answers from a script, so no test blocks on a modal box.
class ScriptedPrompts : public Prompts {
public:
    struct Asked {
        QString kind;  // "message", "input", "open", "folder"
        QString text;
        QString caption;
        int style = 0;  // for "open", the dialog's flags
        QString defaultText;
    };

    // Answers are consumed in order; a message box with no scripted answer returns OK (or No for
    // Yes/No), the other prompts return the empty text (cancel).
    void scriptMessageAnswer(int answer) { messageAnswers_.push_back(answer); }
    void scriptText(const QString& text) { textAnswers_.push_back(text); }
    // The next openFiles throws Failure(number, "") instead of answering.
    void scriptOpenFilesFailure(int number) { openFailures_.push_back(number); }

    const std::vector<Asked>& asked() const { return asked_; }
    std::vector<Asked> messages() const;
    void clear() { asked_.clear(); }

    int messageBox(const QString& text, int style, const QString& caption) override;
    QString inputBox(const QString& prompt, const QString& caption, const QString& defaultText) override;
    QString openFiles(const OpenFilesRequest& request) override;
    QString browseForFolder(const QString& caption, const QString& startFolder) override;

private:
    QString nextText();

    std::vector<Asked> asked_;
    std::deque<int> messageAnswers_;
    std::deque<QString> textAnswers_;
    std::deque<int> openFailures_;
};

}  // namespace veltrano::platform
