/*
 * Runs "Add All File(s) In Folder" as a numbered procedure, with FolderIntake holding the state
 * its statements share. It asks for an extension and then a folder, saving each choice as a
 * setting. It shows the busy pointer and walks the folder's tree, keeping each folder's reading.
 * Each folder found is then searched for "*." plus the extension, and every name that passes
 * isPassedOver and isListedWhenFound is listed. The default pointer is restored at the end.
 */
#include "filelist/AddFolderIntake.h"

#include "filelist/AddFolder.h"
#include "filelist/FileList.h"
#include "filelist/FoundFile.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/NumberedProcedure.h"
#include "procedures/SettingNames.h"

namespace veltrano::filelist {

namespace {

using procedures::Flow;
using procedures::Statement;
using procedures::Unnumbered;

// Two carriage returns without line feeds, as the prompt has always had them.
inline const QString ExtensionPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)");
inline const QString FolderPrompt = QStringLiteral("Please select folder:");
inline const QString DefaultExtension = QStringLiteral("ppt");
// The settings this intake keeps: the last extension typed and the last folder chosen.
inline const QString ExtensionKey = QStringLiteral("Extension");
inline const QString LastFolderKey = QStringLiteral("LastFolder");

// "Add All File(s) In Folder" with the state its statements share.
class FolderIntake {
public:
    FolderIntake(FileList& list, platform::Prompts& prompts, platform::SettingsStore& settings,
                 const procedures::SetMousePointer& setMousePointer)
        : list_(list), prompts_(prompts), settings_(settings), setMousePointer_(setMousePointer)
    {
    }

    void run() { procedures::runNumberedProcedure(statements(), prompts_, LocationAddFolder); }

private:
    std::vector<Statement> statements()
    {
        // Steps 118 to 132 form two loops. Step 118 takes the next folder or jumps to 136. Step
        // 122 searches it and resets i_. Step 124 moves i_ on, returning to 118 past the last
        // name. With two names, i_ goes 1, 2 and then 3 ends the folder. The unnumbered statement
        // returns to 124 after each name.
        return {
            {100, [this] { askForExtension(); }},
            {102, [this] { return extension_.isEmpty() ? Flow::finish() : Flow::next(); }},
            {104, [this] {
                 // The browser starts at the folder saved from the last run, or at an empty path
                 // when none was saved.
                 chosenFolder_ = prompts_.browseForFolder(FolderPrompt, readSetting(LastFolderKey, QString()));
             }},
            {106, [this] { return chosenFolder_.isEmpty() ? Flow::finish() : Flow::next(); }},
            {333, [this] { lastFolder_ = chosenFolder_; }},
            {334, [this] { saveSetting(LastFolderKey, lastFolder_); }},
            {112, [this] { setMousePointer_(procedures::BusyPointer); }},
            {114, [this] { folders_ = FolderList{chosenFolder_ + QLatin1Char('/')}; }},
            {116, [this] { GetSubDirectories2016(folders_, true, prompts_, WalkFileSystem::real(&readings_)); }},
            {118, [this] { return nextFolder() ? Flow::next() : Flow::jumpTo(136); }},
            {120, [this] { folder_.chop(1); }},
            {122, [this] { searchFolder(); }},
            {124, [this] { return ++i_ <= names_.upperBound() ? Flow::next() : Flow::jumpTo(118); }},
            {126, [this] { return isPassedOver(names_.at(i_)) ? Flow::jumpTo(124) : Flow::next(); }},
            {128, [this] { path_ = folder_ + QLatin1Char('/') + names_.at(i_); }},
            {132, [this] {
                 // Only found files are filtered here; the path is normalised before being
                 // appended.
                 if (isListedWhenFound(path_))
                     list_.AppendPath(platform::NormalizePath(path_));
             }},
            {Unnumbered, [] { return Flow::jumpTo(124); }},
            {136, [this] { setMousePointer_(procedures::DefaultPointer); }},
        };
    }

    QString readSetting(const QString& key, const QString& defaultValue) const
    {
        return settings_.getSetting(procedures::SettingsApplication, procedures::SettingsSection, key, defaultValue);
    }

    void saveSetting(const QString& key, const QString& value)
    {
        settings_.saveSetting(procedures::SettingsApplication, procedures::SettingsSection, key, value);
    }

    void askForExtension()
    {
        // The default is the extension saved last, or "ppt". An empty answer is not saved, and
        // step 102 then ends the procedure.
        extension_ = prompts_.inputBox(ExtensionPrompt, procedures::applicationTitle(),
                                       readSetting(ExtensionKey, DefaultExtension));
        if (!extension_.isEmpty())
            saveSetting(ExtensionKey, extension_);
    }

    bool nextFolder()
    {
        // f_ starts at -1, so the first call gives index 0, the first folder of the walk's list.
        if (++f_ >= folders_.size())
            return false;
        folder_ = folders_.at(f_);
        return true;
    }

    void searchFolder()
    {
        // A search that fails leaves no names behind from the folder before.
        names_ = FileNameArray();
        i_ = 0;
        // The pattern is "*." followed by the extension, so "ppt" gives "*.ppt" and "*" gives
        // "*.*".
        names_ = GetFiles(folder_, QStringLiteral("*.") + extension_, &readings_);
    }

    FileList& list_;
    platform::Prompts& prompts_;
    platform::SettingsStore& settings_;
    const procedures::SetMousePointer setMousePointer_;

    QString extension_;
    QString chosenFolder_;
    QString lastFolder_;
    FolderList folders_;
    // Filled by the walk in step 116 and read by each search, so a folder's listing is not read
    // twice.
    platform::KeptReadings readings_;  // what the walk read, for the search
    qsizetype f_ = -1;  // index of the folder being searched
    QString folder_;
    FileNameArray names_;
    int i_ = 0;  // position of the name being looked at
    QString path_;
};

}  // namespace

void AddAllFilesInFolder(FileList& list, platform::Prompts& prompts, platform::SettingsStore& settings,
                         const procedures::SetMousePointer& setMousePointer)
{
    FolderIntake(list, prompts, settings, setMousePointer).run();
}

}  // namespace veltrano::filelist
