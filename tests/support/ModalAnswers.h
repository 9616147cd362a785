#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

namespace veltrano::platform {

// Answers the real modal boxes and dialogs a test makes the tool show, in order: each answer gets
// the next modal widget of its kind and must close it. A widget of another kind than expected is
// rejected and noted, so that a test never hangs on a box nobody answers.
class ModalAnswers {
public:
    ModalAnswers()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerShownWidget(); });
        timer_.start(10);
    }

    template <typename Dialog>
    void then(std::function<void(Dialog&)> answer)
    {
        answers_.push_back([answer](QWidget& widget) {
            auto* dialog = qobject_cast<Dialog*>(&widget);
            if (!dialog)
                return false;
            answer(*dialog);
            return true;
        });
    }

    bool allAnswered() const { return answers_.empty(); }
    // Modal widgets that came when no answer of their kind was next.
    int unexpected() const { return unexpected_; }

private:
    void answerShownWidget()
    {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown || shown == lastAnswered_ || !shown->isVisible())
            return;
        lastAnswered_ = shown;
        if (answers_.empty() || !answers_.front()(*shown)) {
            ++unexpected_;
            if (auto* dialog = qobject_cast<QDialog*>(shown))
                dialog->reject();
            return;
        }
        answers_.pop_front();
    }

    QTimer timer_;
    std::deque<std::function<bool(QWidget&)>> answers_;
    QPointer<QWidget> lastAnswered_;
    int unexpected_ = 0;
};

// Clicks the button once it is enabled, as a user waits for a dialog that has read its folder in the
// background; after 10 s it clicks anyway, and the dialog's own answer shows what went wrong.
inline void clickWhenEnabled(QAbstractButton& button)
{
    QElapsedTimer waited;
    waited.start();
    while (!button.isEnabled() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    button.click();
}

}  // namespace veltrano::platform
