/*
 * Tests FileList, a wrapper over a QTreeWidget that counts positions from 1. The fixture sets the
 * widget up as the window does: no columns until addColumn, no root decoration, no stretched last
 * section, and a fixed size. The tests cover appending, removing, replacing and clearing texts.
 * They also check that failure 35600 is raised, with nothing changed, for any position outside
 * 1..count. Selection, hit-testing, scrolling into view, a column wider than the widget, and the
 * exact-match IsInList complete the set.
 */
#include "common/Failure.h"
#include "filelist/FileList.h"
#include "support/QtPrinting.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace veltrano::filelist {
namespace {

struct FileListTest : ::testing::Test {
    QTreeWidget widget;
    // Members are built in declaration order, so the widget exists before FileList takes its
    // reference to it.
    FileList list{widget};

    FileListTest()
    {
        widget.setColumnCount(0);  // as in the window: start-up adds the one column
        widget.setRootIsDecorated(false);
        widget.header()->setStretchLastSection(false);
        widget.resize(520, 169);
        list.addColumn(QStringLiteral("PowerPoint File(s)"));
        // Column numbers given to FileList count from 1: this sets the widget's column 0 to 467,
        // as the sideways-scroll test checks.
        list.setColumnWidth(1, 467);
    }

    // Reads positions 1..count, the range FileList accepts.
    QStringList texts() const
    {
        QStringList result;
        for (int position = 1; position <= list.count(); ++position)
            result << list.textAt(position);
        return result;
    }

    void fill(const QStringList& paths)
    {
        for (const QString& path : paths)
            list.AppendPath(path);
    }
};

TEST_F(FileListTest, AppendKeepsEveryTextAsGivenInCallOrder)
{
    // The 40001-character path shows that appending neither truncates nor rejects long texts.
    const QString longPath = "/" + QString(40000, QLatin1Char('a'));
    // The list includes a duplicate, an empty text, a relative path, control characters and a case
    // variant. All must come back unchanged, in call order, with no deduplication or normalising.
    const QStringList paths{"/home/ann/talk.pptx", "/home/ann/talk.pptx", "", "relative.ppt",
                            "/odd|name\twith\r\nbreaks.pptx", longPath, "/home/ann/Talk.pptx"};
    fill(paths);
    EXPECT_EQ(list.count(), paths.size());
    EXPECT_EQ(texts(), paths);
    // Position 1 is the widget's top-level item 0, so the texts live in the widget rather than in
    // a copy.
    EXPECT_EQ(widget.topLevelItem(0)->text(0), "/home/ann/talk.pptx") << "the list lives in the widget";
}

TEST_F(FileListTest, RemoveSetAndClearChangeOnlyWhatTheyName)
{
    const struct {
        const char* what;
        std::function<void(FileList&)> operation;
        QStringList expected;
    } cases[] = {
        {"remove first", [](FileList& l) { l.removeAt(1); }, {"b", "c"}},
        {"remove middle", [](FileList& l) { l.removeAt(2); }, {"a", "c"}},
        {"remove last", [](FileList& l) { l.removeAt(3); }, {"a", "b"}},
        {"set text", [](FileList& l) { l.setTextAt(2, "x"); }, {"a", "x", "c"}},
        {"exchange", [](FileList& l) {
             // The exchange is done only through textAt and setTextAt, so the items themselves
             // never move.
             const QString first = l.textAt(1);
             l.setTextAt(1, l.textAt(3));
             l.setTextAt(3, first);
         }, {"c", "b", "a"}},
        {"clear", [](FileList& l) { l.clear(); }, {}},
    };
    for (const auto& c : cases) {
        // Each case starts again from the same three entries a, b, c.
        list.clear();
        fill({"a", "b", "c"});
        c.operation(list);
        EXPECT_EQ(texts(), c.expected) << c.what;
    }
}

TEST_F(FileListTest, APositionOutsideTheListIsFailure35600AndChangesNothing)
{
    const std::pair<const char*, std::function<void(FileList&, int)>> operations[] = {
        {"text", [](FileList& l, int p) { l.textAt(p); }},
        {"remove", [](FileList& l, int p) { l.removeAt(p); }},
        {"set text", [](FileList& l, int p) { l.setTextAt(p, "x"); }},
        {"select", [](FileList& l, int p) { l.selectAt(p); }},
        {"make visible", [](FileList& l, int p) { l.makeVisible(p); }},
    };
    fill({"a", "b"});
    for (const auto& [what, operation] : operations) {
        // Positions 0 and -1 lie below the range, and 3 is one past a count of 2.
        for (const int position : {0, -1, 3}) {
            try {
                operation(list, position);
                // Reached only when the operation returned instead of throwing.
                ADD_FAILURE() << what << " at " << position << " did not fail";
            } catch (const Failure& failure) {
                EXPECT_EQ(failure.number(), 35600) << what << " at " << position;
            }
            // A failed call must leave both entries untouched.
            EXPECT_EQ(texts(), (QStringList{"a", "b"}));
        }
    }
    // On an empty list even position 1 is out of range.
    list.clear();
    EXPECT_THROW(list.textAt(1), Failure);
}

TEST_F(FileListTest, SelectionAndTheEntryUnderAPoint)
{
    fill({"a", "b", "c"});
    // Nothing is selected after appending. Once set, the selection is reported as a position
    // counting from 1.
    EXPECT_EQ(list.selectedPosition(), std::nullopt);
    list.selectAt(2);
    EXPECT_EQ(list.selectedPosition(), 2);
    list.selectAt(3);
    EXPECT_EQ(list.selectedPosition(), 3);

    // The widget must be shown for its items to get places. visualItemRect gives viewport
    // coordinates, and these are mapped into the tree widget's own frame before being handed to
    // entryAt.
    widget.show();
    const QRect second = widget.visualItemRect(widget.topLevelItem(1));
    const QPoint onSecond = widget.viewport()->mapTo(&widget, second.center());
    EXPECT_EQ(list.entryAt(onSecond), 2);
    const QRect third = widget.visualItemRect(widget.topLevelItem(2));
    // A point 20 pixels below the last row hits no entry, so entryAt gives no position.
    const QPoint belowTheLast = widget.viewport()->mapTo(&widget, QPoint(10, third.bottom() + 20));
    EXPECT_EQ(list.entryAt(belowTheLast), std::nullopt);
}

TEST_F(FileListTest, MakeVisibleScrollsTheEntryIntoView)
{
    // 200 rows are far taller than the 169-pixel widget, so position 150 starts out of view.
    for (int i = 1; i <= 200; ++i)
        list.AppendPath(QString::number(i));
    widget.show();
    // Event processing lets the layout settle before scrolling, and again afterwards before the
    // geometry is read.
    QCoreApplication::processEvents();
    list.makeVisible(150);
    QCoreApplication::processEvents();
    // Widget item 149 is list position 150.
    const QRect entry = widget.visualItemRect(widget.topLevelItem(149));
    EXPECT_TRUE(widget.viewport()->rect().contains(entry)) << entry.y();
    EXPECT_GT(widget.verticalScrollBar()->value(), 0);
}

TEST_F(FileListTest, TheColumnCanBeWidenedPastTheEdgeAndTheListScrollsSideways)
{
    list.AppendPath("/" + QString(300, QLatin1Char('x')) + ".pptx");
    widget.show();
    EXPECT_EQ(widget.headerItem()->text(0), "PowerPoint File(s)");
    EXPECT_EQ(widget.columnWidth(0), 467);
    // Interactive mode is what lets the user drag the column divider.
    EXPECT_EQ(widget.header()->sectionResizeMode(0), QHeaderView::Interactive);

    widget.header()->resizeSection(0, 2000);  // what dragging the divider does
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.columnWidth(0), 2000);
    // A scroll range above 0 means the widened column is wider than the viewport.
    EXPECT_GT(widget.horizontalScrollBar()->maximum(), 0);
}

TEST_F(FileListTest, IsInListComparesWholeTextsExactly)
{
    // The cases show that IsInList matches whole texts only. It is case-sensitive, does not
    // normalise separators, does not trim spaces, and does not accept a shorter extension. An
    // equal text matches even when duplicated, and an empty path matches an empty entry.
    const struct {
        QStringList entries;
        QString path;
        bool expected;
    } cases[] = {
        {{}, "/a.pptx", false},
        {{"/a.pptx"}, "/a.pptx", true},
        {{"/x.pptx", "/y.pptx", "/a.pptx"}, "/a.pptx", true},
        {{"/A.pptx"}, "/a.pptx", false},
        {{"/dir//a.pptx"}, "/dir/a.pptx", false},
        {{"/a.pptx "}, "/a.pptx", false},
        {{"/a.pptx", "/a.pptx"}, "/a.pptx", true},
        {{"/a.pptx"}, "/a.ppt", false},
        {{""}, "", true},
    };
    for (const auto& c : cases) {
        list.clear();
        fill(c.entries);
        EXPECT_EQ(IsInList(list, c.path), c.expected) << c.path.toStdString();
    }
}

}  // namespace
}  // namespace veltrano::filelist
