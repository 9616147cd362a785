#pragma once

#include "engine/Deck.h"
#include "engine/PageSetup.h"

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

namespace veltrano::engine {

// One open presentation file. Always owned by a shared_ptr (Presentations::Open makes it), so
// that references handed out stay valid after Close, when every member fails with 91.
class Presentation : public std::enable_shared_from_this<Presentation> {
public:
    explicit Presentation(const std::string& fileName);
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    std::shared_ptr<engine::PageSetup> PageSetup();

    // Writes the page set-up into the file in place, mapping the content to the new page.
    // Writes nothing when nothing changed; refuses decks protected against changes or signed.
    void Save();
    void Close();

    // What Save would do now, found without writing anything (a dry run): whether it has anything
    // to write and, if so, the failure it would report before writing (protected, signed, changed
    // by another program, read-only file or folder). Failures while writing cannot be foreseen.
    struct SavePreview {
        bool writes = false;
        std::optional<Failure> refusal;
    };
    SavePreview previewSave();

    // The absolute path of the file as it was named (a symbolic link stays the link's path).
    const std::string& FullName() const;

    bool isOpen() const { return open_; }

private:
    void requireOpen() const;
    // The deck of the file as it is now; after a Save, the file opened again.
    Deck& deck();
    std::optional<Failure> refusalBeforeWriting(const Deck& current) const;

    std::string fileName_;
    std::string fullName_;
    bool open_ = true;
    void rememberFileState();

    std::unique_ptr<Deck> deck_;  // none between a Save and the next use
    std::optional<struct stat> fileState_;  // the file as it was opened or as the last Save left it
    bool changedBehindOurBack_ = false;
    bool saveFailed_ = false;
    PageLayout pending_;
    engine::PageSetup pageSetup_;
};

}  // namespace veltrano::engine
