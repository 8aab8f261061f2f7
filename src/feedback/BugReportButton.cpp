/*
 * Runs the world's bug report function on a button press and shows the text it returns in a label.
 */
#include "feedback/BugReportButton.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Text.h"
#include "platform/world/World.h"

namespace game {

void BugReportButton::Write() {
    const std::function<std::string()>& report = world().bugReport();
    // The function may be unset, and calling an empty std::function throws.
    const std::string said = report ? report() : "no bug reports here";
    if (label) label->SetText(said);
}

void RegisterBugReportButton(platform::ComponentRegistry& r) {
    r.Register<BugReportButton>("BugReportButton")
        .Required("label", &BugReportButton::label)
        .Method("Write", &BugReportButton::Write);
}

}  // namespace game
