#pragma once

#include "shell/ui/PageFrame.h"

namespace qw {

// The Data Transfer page: backups, imports, downloads and uploads.
class TfraDataTrans : public PageFrame {
    Q_OBJECT
public:
    explicit TfraDataTrans(QWidget *parent = nullptr);

    // Needs nothing when shown.
    void pageShown() override {}
    // The reminder to send a copy of the farm's data to the maker, after the splash window.
    void CheckLastFerrowickUpload();
};

} // namespace qw
