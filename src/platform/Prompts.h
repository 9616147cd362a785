#pragma once

#include <QString>

namespace veltrano::platform {

// Message box styles: the button set plus the icon, as the tool's messages name them.
enum MessageStyle : int {
    StyleOkOnly = 0,     // OK, no icon
    StyleYesNo = 4,      // Yes and No, no icon
    StyleOkWarning = 48  // OK with the warning icon
};

// What a message box returns.
enum MessageAnswer : int { AnswerOk = 1, AnswerYes = 6, AnswerNo = 7 };

// Open-file dialog flags, with the values the tool's callers combine.
enum OpenFilesFlag : int {
    OpenReadOnlyChecked = 0x1,  // the read-only check box starts checked
    OpenHideReadOnly = 0x4,     // no read-only check box
    OpenAllowMultiSelect = 0x200,
    OpenExplorer = 0x80000,
    OpenLongNames = 0x200000
};

struct OpenFilesRequest {
    QString title;
    QString filter;  // "Description (*.p*)|*.p*|All Files (*.*)|*.*|"
    int flags = 0;   // OpenFilesFlag values
};

// Every modal question the tool asks. Texts arrive exactly as the tool defines them (CR alone
// where it says CR); an implementation that draws them turns CR, LF and CR LF into line breaks.
class Prompts {
public:
    virtual ~Prompts() = default;

    virtual int messageBox(const QString& text, int style, const QString& caption) = 0;

    // The typed text; the empty text when the user cancels.
    virtual QString inputBox(const QString& prompt, const QString& caption, const QString& defaultText) = 0;

    // One full path when one file is picked; the folder followed by each picked name, every part
    // separated by one NUL character, when several are; the empty text when cancelled.
    // Throws Failure 20476 when the selection does not fit the dialog's 30000-character name text.
    virtual QString openFiles(const OpenFilesRequest& request) = 0;

    // The chosen folder, or the empty text when cancelled. startFolder is preselected when it exists.
    virtual QString browseForFolder(const QString& caption, const QString& startFolder) = 0;
};

}  // namespace veltrano::platform
