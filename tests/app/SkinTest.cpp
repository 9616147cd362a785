/*
 * Tests ApplySkin and the skin step of Form_Load against style sheet files placed in a temporary
 * folder or beside the program. Each check builds a SkinWindow over the platform doubles and
 * applies or loads a skin. It then reads back the Window colour of the form, frame and option
 * buttons and the rendered face of a push button. Recolouring and styling are checked separately,
 * because a file can recolour the controls without its sheet taking effect.
 */
#include "BesideProgram.h"
#include "app/Form1.h"
#include "app/Skin.h"
#include "common/Failure.h"
#include "procedures/ErrorReport.h"
#include "support/MemorySettingsStore.h"
#include "support/QtPrinting.h"
#include "support/RecordingAutomationServer.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>

namespace veltrano::app {
namespace {

// A main window over the doubles that is constructed but not loaded; each test decides whether
// Form_Load runs.
struct SkinWindow {
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    platform::MemorySettingsStore settings;
    platform::RecordingAutomation automation;
    Form1 form{Services{prompts, shell, settings, automation.registry}};

    // The window background and the controls the skin recolours.
    std::vector<QWidget*> recoloured() { return {&form, form.Frame1, form.Option1, form.Option2}; }

    // Samples a pixel just inside the edge of a rendered grab, so a colour painted by a style
    // sheet shows even though the button's palette does not change.
    QColor buttonFaceOf(QPushButton* button) { return button->grab().toImage().pixelColor(3, 3); }
};

// Paints Clear List in a colour nothing else uses, so the test sees the sheet at work.
const QByteArray GoodSheet = "QPushButton#PushButton1 { background-color: rgb(10, 120, 30); border: none; }\n";
// Unbalanced braces and stray separators; ApplySkin is expected to refuse this with failure 380.
const QByteArray DamagedSheet = "QPushButton { background-color: rgb(10, 120, 30) } } {{ : ; ";

// Returns void because gtest's ASSERT macros return from the enclosing function; a failed open
// ends only this helper.
void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(Skin, OnlyAPlainVisibleFileSwitchesTheSkinOnAndADamagedOneKeepsTheColours)
{
    // Recoloured controls take the application's button face. That colour must differ from white,
    // or the recoloured and plain cases would look the same.
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    ASSERT_NE(buttonFace, QColor(Qt::white));
    enum Kind { Absent, Folder, File };
    const struct {
        const char* what;
        const char* name;
        Kind kind;
        QByteArray content;
        bool recoloured;
        bool styled;
        std::optional<int> failure;
    } cases[] = {
        {"absent", "o.cjs", Absent, {}, false, false, std::nullopt},
        {"a folder of that name", "o.cjs", Folder, {}, false, false, std::nullopt},
        {"hidden", ".o.cjs", File, GoodSheet, false, false, std::nullopt},
        {"a style sheet", "o.cjs", File, GoodSheet, true, true, std::nullopt},
        {"empty", "o.cjs", File, "", true, false, std::nullopt},
        {"damaged", "o.cjs", File, DamagedSheet, true, false, 380},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        SkinWindow window;
        const QColor plainButton = window.buttonFaceOf(window.form.PushButton1);
        const QString skinFile = folder.filePath(c.name);
        // Absent creates nothing; Folder makes a directory with the skin file's name, so the path
        // exists but is not a file.
        if (c.kind == Folder)
            QDir(folder.path()).mkdir(c.name);
        if (c.kind == File)
            write(skinFile, c.content);

        // Stays empty unless ApplySkin throws, so every case without a failure compares nullopt
        // with nullopt.
        std::optional<int> failure;
        try {
            ApplySkin(window.form, skinFile);
        } catch (const Failure& f) {
            failure = f.number();
        }
        EXPECT_EQ(failure, c.failure) << c.what;
        // Each recoloured control's Window colour is the button face, and otherwise white. The
        // empty and damaged files still recolour, while the hidden file recolours nothing.
        for (QWidget* control : window.recoloured())
            EXPECT_EQ(control->palette().color(QPalette::Window), c.recoloured ? buttonFace : QColor(Qt::white))
                << c.what << " " << control->objectName().toStdString();
        const QColor button = window.buttonFaceOf(window.form.PushButton1);
        // Only the good sheet changes Clear List's rendered face. The empty sheet styles nothing,
        // and the damaged one is refused, so the face stays as it was before.
        if (c.styled)
            EXPECT_EQ(button, QColor(10, 120, 30)) << c.what;
        else
            EXPECT_EQ(button, plainButton) << c.what;
        // PushButton2's Button colour stays white, whatever the skin did.
        EXPECT_EQ(window.form.PushButton2->palette().color(QPalette::Button), QColor(Qt::white)) << c.what;
    }
}

TEST(Skin, TheShippedSkinIsOneQtAccepts)
{
    SkinWindow window;
    // The shipped skin under x/o.cjs in VELTRANO_PROGRAM_DIR must apply without throwing, recolour
    // the window, and paint PushButton7 apart from Clear List.
    EXPECT_NO_THROW(ApplySkin(window.form, QStringLiteral(VELTRANO_PROGRAM_DIR "/x/o.cjs")));
    EXPECT_EQ(window.form.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
    EXPECT_NE(window.buttonFaceOf(window.form.PushButton7), window.buttonFaceOf(window.form.PushButton1))
        << "the run's button stands out";
}

// The skin file beside the program.
struct SkinBesideProgram : FileBesideProgram {
    explicit SkinBesideProgram(const QByteArray& content) : FileBesideProgram("x/o.cjs", content) {}
};

TEST(Skin, StartUpReportsADamagedSkinAt102AndGoesOn)
{
    // Created before the window, so the damaged file is already in place when Form_Load looks for
    // it.
    SkinBesideProgram skin(DamagedSheet);
    SkinWindow window;
    // A damaged skin does not stop start-up: Form_Load still returns true after showing its
    // report.
    ASSERT_TRUE(window.form.Form_Load());

    const auto shown = window.prompts.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              procedures::errorReportText("in Pivarel2021/08/31.Form1.Form_Load ", 102,
                                     "The skin file " + skinFilePath() + " is not a valid style sheet."));
    // The title, the list's single column and the recolouring all still happen, so start-up goes
    // on past the reported failure.
    EXPECT_EQ(window.form.windowTitle(), "Veltrano");
    EXPECT_EQ(window.form.ListView1->columnCount(), 1);
    EXPECT_EQ(window.form.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
}

TEST(Skin, StartUpAppliesTheSkinBesideTheProgram)
{
    SkinBesideProgram skin(GoodSheet);
    SkinWindow window;
    ASSERT_TRUE(window.form.Form_Load());

    // A good skin gives no prompt at all, and its sheet paints Clear List.
    EXPECT_TRUE(window.prompts.asked().empty());
    EXPECT_EQ(window.buttonFaceOf(window.form.PushButton1), QColor(10, 120, 30));
    EXPECT_EQ(window.form.Frame1->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
}

}  // namespace
}  // namespace veltrano::app
