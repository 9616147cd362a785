/*
 * Records each prompt as an Asked entry, then answers from scripted queues in first-in first-out
 * order. Message boxes draw from messageAnswers_; input, open-files and folder prompts share
 * textAnswers_ through nextText, so a scripted text goes to whichever of them comes next.
 */
#include "support/ScriptedPrompts.h"

#include "common/Failure.h"

namespace veltrano::platform {

// Keeps only "message" entries, in the order asked.
std::vector<ScriptedPrompts::Asked> ScriptedPrompts::messages() const
{
    std::vector<Asked> result;
    for (const Asked& a : asked_) {
        if (a.kind == QLatin1String("message"))
            result.push_back(a);
    }
    return result;
}

int ScriptedPrompts::messageBox(const QString& text, int style, const QString& caption)
{
    asked_.push_back({QStringLiteral("message"), text, caption, style, {}});
    if (!messageAnswers_.empty()) {
        const int answer = messageAnswers_.front();
        messageAnswers_.pop_front();
        return answer;
    }
    // With no scripted answer: No for a yes/no box, otherwise OK.
    return style == StyleYesNo ? AnswerNo : AnswerOk;
}

QString ScriptedPrompts::inputBox(const QString& prompt, const QString& caption, const QString& defaultText)
{
    asked_.push_back({QStringLiteral("input"), prompt, caption, 0, defaultText});
    return nextText();
}

QString ScriptedPrompts::openFiles(const OpenFilesRequest& request)
{
    // For "open", text holds the filter, caption the title and style the flags.
    asked_.push_back({QStringLiteral("open"), request.filter, request.title, request.flags, {}});
    if (!openFailures_.empty()) {
        const int number = openFailures_.front();
        openFailures_.pop_front();
        // Thrown before nextText, so a scripted text stays queued for the next prompt.
        throw Failure(number, "");
    }
    return nextText();
}

QString ScriptedPrompts::browseForFolder(const QString& caption, const QString& startFolder)
{
    asked_.push_back({QStringLiteral("folder"), {}, caption, 0, startFolder});
    return nextText();
}

QString ScriptedPrompts::nextText()
{
    // An empty queue yields empty text, which callers take as cancel.
    if (textAnswers_.empty())
        return {};
    QString text = textAnswers_.front();
    textAnswers_.pop_front();
    return text;
}

}  // namespace veltrano::platform
