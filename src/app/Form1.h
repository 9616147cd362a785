#pragma once

#include "app/Services.h"
#include "app/StartUpSteps.h"
#include "app/StatusProgressBar.h"
#include "filelist/FileList.h"
#include "filelist/ListGestures.h"
#include "procedures/MousePointer.h"
#include "rotation/BatchRotationRun.h"
#include "rotation/RunDisplay.h"

#include <QCursor>
#include <QString>
#include <QWidget>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QMimeData;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace veltrano::app {

// Where start-up's and the help note's error reports say they failed. The date is part of the text.
inline const QString LocationFormLoad = QStringLiteral("in Pivarel2021/08/31.Form1.Form_Load ");
inline const QString LocationHelp = QStringLiteral("in Pivarel2021/08/31.Form1.PushButton2_Click ");

// The main window: its fixed layout, start-up, the help note and the end of the program.
class Form1 : public QWidget, private rotation::RunDisplay {
    Q_OBJECT

public:
    explicit Form1(const Services& services, QWidget* parent = nullptr);

    // Replaces start-up steps of other components; a step left empty runs its built-in form.
    void setStartUpSteps(const StartUpSteps& steps);
    // The samples folder this user works with; the one beside the program unless set.
    void setSamplesFolder(const QString& folder) { samplesFolder_ = folder; }

    // Runs the start-up sequence; false when it ended the program and the window must not be shown.
    bool Form_Load();
    void PushButton1_Click() { listGestures_.PushButton1_Click(); }
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton7_Click();
    void PushButton4_Click();
    void PushButton6_Click();
    void ListView1_OLEDragDrop(const QMimeData& data);

    int mousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer) override;
    bool RotationRunning() const { return rotation_.RotationRunning(); }

    filelist::FileList& fileList() { return fileList_; }
    filelist::ListGestures& listGestures() { return listGestures_; }

    // The controls, named as the procedures know them.
    QPushButton* PushButton1;
    QPushButton* PushButton2;
    QPushButton* PushButton3;
    QPushButton* PushButton4;
    QPushButton* PushButton6;
    QPushButton* PushButton7;
    QTreeWidget* ListView1;
    QGroupBox* Frame1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QLabel* SlideSizeLabel;
    QComboBox* SlideSizeChoice;  // item data: the size's name, as veltrano-rotate --size takes it
    StatusProgressBar* ProgressBar1;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The fixed layout, area by area.
    void buildControls();
    void buildWindow();
    void buildButtons();
    void buildList();
    void buildOptions();
    void buildSlideSizeChoice();
    void offerSavedSlideSize();
    void buildProgressBar();
    void arrangeTabOrder();
    void connectEvents();
    void Form_Unload();
    void loadCustomMouseIcon(const QString& path);
    QString readSnapshot();
    void setProgressValue(int value) override;
    void setProgressText(const QString& text) override;
    Services services_;
    QString samplesFolder_;
    StartUpSteps steps_;
    filelist::FileList fileList_;
    rotation::BatchRotationRun rotation_;
    filelist::ListGestures listGestures_;
    int mousePointer_ = procedures::DefaultPointer;
    std::optional<QCursor> customMouseIcon_;
    bool centred_ = false;
    bool slideSizeOffered_ = false;
};

}  // namespace veltrano::app
