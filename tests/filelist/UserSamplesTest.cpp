/*
 * Checks SamplesFolderForUser, which picks the samples folder a user works in. A shipped folder
 * the user can write to is returned unchanged. A read-only one is copied once to veltrano/Samples
 * under the data root, and later calls return that copy as it stands. The fixture makes a program
 * tree with two read-only samples and a separate data tree, and it restores the shipped folder's
 * mode on teardown.
 */
#include "filelist/UserSamples.h"

#include "MadeTree.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace veltrano::filelist {
namespace {

using testing::MadeTree;

// Read and search bits with no write bits, so the folder's entries can still be listed and read
// but not changed.
constexpr QFile::Permissions ReadOnlyFolder = testing::ReadOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

struct UserSamplesTest : ::testing::Test {
    MadeTree program;
    MadeTree data;

    UserSamplesTest()
    {
        program.folder("Samples");
        program.file("Samples/Quarterly Review.pptx", testing::ReadOnly);
        program.file("Samples/Field Trip.odp", testing::ReadOnly);
    }
    ~UserSamplesTest() override
    {
        QFile::setPermissions(shipped(), QFile::Permissions(0x7755));  // so the folder can be removed
    }

    QString shipped() const { return program.path("Samples"); }
    QString userCopy() const { return data.path("veltrano/Samples"); }
    void makeShippedReadOnly() const { ASSERT_TRUE(QFile::setPermissions(shipped(), ReadOnlyFolder)); }
    // File names only, hidden ones included, in name order, so both leftovers and order show up in
    // comparisons.
    QStringList namesIn(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(UserSamplesTest, AFolderTheUserMayChangeIsUsedAsItIs)
{
    EXPECT_EQ(SamplesFolderForUser(shipped(), data.root()), shipped());
    EXPECT_FALSE(QFileInfo::exists(data.path("veltrano")));
}

TEST_F(UserSamplesTest, AReadOnlyFolderIsCopiedOnceIntoTheUsersDataFolderWithFilesTheUserMayChange)
{
    makeShippedReadOnly();

    // The copied files must carry the owner's write bit, even though the shipped files are
    // read-only.
    EXPECT_EQ(SamplesFolderForUser(shipped(), data.root()), userCopy());
    EXPECT_EQ(namesIn(userCopy()), (QStringList{"Field Trip.odp", "Quarterly Review.pptx"}));
    for (const QString& name : namesIn(userCopy()))
        EXPECT_TRUE(QFile::permissions(userCopy() + "/" + name) & QFile::WriteOwner) << name.toStdString();
    // Lists only files, so any stray file written beside the Samples copy would show here.
    EXPECT_EQ(namesIn(data.path("veltrano")), QStringList{}) << "no partial copy left behind";

    // The user deletes a sample: the next start keeps the copy as the user left it.
    ASSERT_TRUE(QFile::remove(userCopy() + "/Field Trip.odp"));
    EXPECT_EQ(SamplesFolderForUser(shipped(), data.root()), userCopy());
    EXPECT_EQ(namesIn(userCopy()), QStringList{"Quarterly Review.pptx"});
}

TEST_F(UserSamplesTest, WithoutSamplesOrWithoutAPlaceForTheCopyTheShippedFolderStays)
{
    // A shipped path that does not exist is returned as given.
    EXPECT_EQ(SamplesFolderForUser(program.path("Missing"), data.root()), program.path("Missing"));

    makeShippedReadOnly();
    data.file("veltrano");  // a file where the data folder would be
    // A file named veltrano blocks the copy's location, so the shipped folder stays in use.
    EXPECT_EQ(SamplesFolderForUser(shipped(), data.root()), shipped());
    // An empty data root also leaves the shipped folder in use.
    EXPECT_EQ(SamplesFolderForUser(shipped(), QString()), shipped());
}

}  // namespace
}  // namespace veltrano::filelist
