#pragma once
// BugReportButton: the settings panel's BUG REPORT button. Its press calls Write, which asks
// the run to pack a bug report (the newest session recording, the log and the store) into the
// data directory, and shows on `label` where it goes, or that this run keeps no reports.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class Text;
}  // namespace platform

namespace game {

class BugReportButton : public platform::Component {
public:
    platform::Ref<platform::Text> label;  // the button's text

    void Write();
};

void RegisterBugReportButton(platform::ComponentRegistry& r);

}  // namespace game
