/*
 * Turns each file's result into a text line or a one-line JSON object, and a run's tally into a
 * closing summary. Private helpers choose the words for an outcome, name an orientation and render
 * a page in inches, and the three public line builders share them.
 */
#include "Output.h"

#include "engine/PageSetup.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace veltrano::rotate {

namespace {

// What a line or a JSON object calls an outcome, after a run and in a dry run.
struct Wording {
    const char* result;
    const char* dryRun;
};

// The first wording is for a finished run and for JSON, the second for a dry run's text line.
// Failed, and any value the switch does not return for, falls through to the failed wording.
Wording wordingOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Reoriented:
        return {"re-oriented", "would re-orient"};
    case Outcome::AlreadyAsAsked:
        return {"already as asked", "already as asked"};
    case Outcome::Refused:
        return {"refused", "would refuse"};
    case Outcome::Failed:
        break;
    }
    return {"failed", "would fail"};
}

// Any value other than the vertical constant is named landscape, for slides and notes alike.
const char* orientationName(int orientation)
{
    return orientation == engine::PageSetup::msoOrientationVertical ? "portrait" : "landscape";
}

// Points as inches, to two decimals without trailing zeros: "13.33", "7.5", "10".
std::string inches(double points)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", points / 72.0);
    std::string figure = text;
    // Trimming zeros can leave a bare point: 720 points print "10.00", trim to "10." and then lose
    // the point, giving "10"; 540 points give "7.50" and then "7.5".
    figure.erase(figure.find_last_not_of('0') + 1);
    if (figure.back() == '.')
        figure.pop_back();
    return figure;
}

std::string describe(const PageState& page)
{
    return inches(page.slideWidth) + " x " + inches(page.slideHeight) + " in " + orientationName(page.slideOrientation)
         + ", notes " + orientationName(page.notesOrientation);
}

nlohmann::ordered_json toJson(const PageState& page)
{
    return {{"slideWidth", page.slideWidth},
            {"slideHeight", page.slideHeight},
            {"slideOrientation", orientationName(page.slideOrientation)},
            {"notesOrientation", orientationName(page.notesOrientation)}};
}

}  // namespace

void Tally::add(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Reoriented:
        ++reoriented;
        break;
    case Outcome::AlreadyAsAsked:
        ++alreadyAsAsked;
        break;
    case Outcome::Refused:
        ++refused;
        break;
    case Outcome::Failed:
        ++failed;
        break;
    }
}

std::string textLine(const FileResult& result, bool dryRun)
{
    const Wording wording = wordingOf(result.outcome);
    std::string line = std::string(dryRun ? wording.dryRun : wording.result) + ": " + result.path;
    // A failure ends the line at its description and number, so even a dry run shows no before and
    // after for it.
    if (result.failure)
        return line + ": " + result.failure->description() + " (failure " + std::to_string(result.failure->number())
             + ")";
    // The page is shown only in a dry run and only when both states are known; the after state is
    // added only for a file that would be re-oriented.
    if (dryRun && result.before && result.after)
        line += ": " + describe(*result.before)
              + (result.outcome == Outcome::Reoriented ? " -> " + describe(*result.after) : std::string());
    return line;
}

std::string jsonLine(const FileResult& result, bool dryRun)
{
    // "result" always uses the after-run wording; a dry run shows only in the dryRun field.
    nlohmann::ordered_json object {{"path", result.path}, {"result", wordingOf(result.outcome).result}, {"dryRun", dryRun}};
    if (result.failure)
        object["failure"] = {{"number", result.failure->number()}, {"description", result.failure->description()}};
    if (result.before)
        object["before"] = toJson(*result.before);
    if (result.after)
        object["after"] = toJson(*result.after);
    // File names are bytes; one that is not UTF-8 shows U+FFFD where JSON cannot hold it.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string summaryLine(const Tally& tally, bool dryRun)
{
    const std::size_t files = tally.total();
    // Only exactly one file takes the singular "file".
    return std::to_string(files) + (files == 1 ? " file: " : " files: ") + std::to_string(tally.reoriented)
         + " re-oriented, " + std::to_string(tally.alreadyAsAsked) + " already as asked, "
         + std::to_string(tally.refused) + " refused, " + std::to_string(tally.failed) + " failed"
         + (dryRun ? " (dry run: nothing was written)" : "");
}

}  // namespace veltrano::rotate
