#pragma once

#include <QProgressBar>
#include <QString>

namespace veltrano::app {

// A progress bar whose text is shown exactly as set: Qt's own format would read "%p", "%v" and
// "%m" in a file name as placeholders, and has no way to escape them.
class StatusProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

    QString text() const override { return text_; }
    void setText(const QString& text)
    {
        text_ = text;
        update();
    }

private:
    QString text_;
};

}  // namespace veltrano::app
