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

}  // namespace

void AddAllFilesInFolder(FileList& list, platform::Prompts& prompts, platform::SettingsStore& settings,
                         const procedures::SetMousePointer& setMousePointer)
{
    const auto readSetting = [&](const QString& key, const QString& defaultValue) {
        return settings.getSetting(procedures::SettingsApplication, procedures::SettingsSection, key, defaultValue);
    };
    const auto saveSetting = [&](const QString& key, const QString& value) {
        settings.saveSetting(procedures::SettingsApplication, procedures::SettingsSection, key, value);
    };

    QString extension;
    QString chosenFolder;
    QString lastFolder;
    FolderList folders;
    qsizetype f = -1;
    QString folder;
    FileNameArray names;
    int i = 0;
    QString path;

    const std::vector<Statement> statements{
        {100, [&] {
             extension = prompts.inputBox(ExtensionPrompt, procedures::applicationTitle(),
                                          readSetting(ExtensionKey, DefaultExtension));
             if (!extension.isEmpty())
                 saveSetting(ExtensionKey, extension);
         }},
        {102, [&] { return extension.isEmpty() ? Flow::finish() : Flow::next(); }},
        {104, [&] {
             chosenFolder = prompts.browseForFolder(FolderPrompt, readSetting(LastFolderKey, QString()));
         }},
        {106, [&] { return chosenFolder.isEmpty() ? Flow::finish() : Flow::next(); }},
        {333, [&] { lastFolder = chosenFolder; }},
        {334, [&] { saveSetting(LastFolderKey, lastFolder); }},
        {112, [&] { setMousePointer(procedures::BusyPointer); }},
        {114, [&] { folders = FolderList{chosenFolder + QLatin1Char('/')}; }},
        {116, [&] { GetSubDirectories2016(folders, true, prompts); }},
        {118, [&] {
             if (++f >= folders.size())
                 return Flow::jumpTo(136);
             folder = folders.at(f);
             return Flow::next();
         }},
        {120, [&] { folder.chop(1); }},
        {122, [&] {
             // A search that fails leaves no names behind from the folder before.
             names = FileNameArray();
             i = 0;
             names = GetFiles(folder, QStringLiteral("*.") + extension);
         }},
        {124, [&] { return ++i <= names.upperBound() ? Flow::next() : Flow::jumpTo(118); }},
        {126, [&] { return isPassedOver(names.at(i)) ? Flow::jumpTo(124) : Flow::next(); }},
        {128, [&] { path = folder + QLatin1Char('/') + names.at(i); }},
        {132, [&] {
             if (isListedWhenFound(path))
                 list.AppendPath(platform::NormalizePath(path));
         }},
        {Unnumbered, [] { return Flow::jumpTo(124); }},
        {136, [&] { setMousePointer(procedures::DefaultPointer); }},
    };
    procedures::runNumberedProcedure(statements, prompts, LocationAddFolder);
}

}  // namespace veltrano::filelist
