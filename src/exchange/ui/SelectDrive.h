#pragma once

#include <QDialog>

class QLabel;

namespace qw {

// "File Location": where a file comes from. Tag 1 "&Local Drive", 2 "&Internet", 0 "Cancel".
class TfrmSelectDrive : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectDrive(QWidget *parent = nullptr);

    // The subtitle ("Herd Test", "NASIS File") and the title picture from the Settings folder.
    void setSubtitle(const QString &subtitle);
    void setPicture(const QString &settingsFileName);
    int Tag() const { return m_tag; }
    // The folder the open dialog starts in after "&Local Drive": the last herd-test or NASIS
    // folder for those subtitles, empty otherwise.
    QString startFolder() const { return m_startFolder; }

    void chooseLocal();
    void chooseInternet();

private:
    QLabel *lblSubtitle = nullptr;
    QLabel *imgTitle = nullptr;
    int m_tag = 0;
    QString m_startFolder;
};

} // namespace qw
