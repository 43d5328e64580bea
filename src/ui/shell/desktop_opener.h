#pragma once
// Opens a file, folder or web address with the desktop's default program.
#include "core/platform/platform.h"

namespace nimbral::ui {

class DesktopOpener final : public platform::Opener {
public:
    bool open(const QString& pathOrUrl) override;
};

} // namespace nimbral::ui
