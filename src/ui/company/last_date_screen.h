#pragma once
// The Last Date of Financial Year screen for the open company and year.
#include "ui/common/screen.h"

#include <memory>

namespace nimbral::ui {

class EntryForm;

class LastDateScreen : public Screen {
    Q_OBJECT
public:
    explicit LastDateScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~LastDateScreen() override;

    // Wide enough for the whole caption in the frame's title bar.
    QSize sizeHint() const override;

private:
    void save();

    std::unique_ptr<EntryForm> form_;
};

} // namespace nimbral::ui
