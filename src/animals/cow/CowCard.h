#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qw {

class CowHost;

// The award dialog's form: the box (17 characters, upper case) and the cow it belongs to.
struct AwardForm {
    QString award;
    QString nationalId;
};

// The cow card's operations on the current cow (the current row of the host's cow list): the
// herd move, the user status, the picture, the award, the delete and the support-only
// corrections. Each change is one atomic action: it happens whole or a failure is raised for the
// application's error handler; values reach SQL bound or through QuoteSQL.
class CowCard {
public:
    explicit CowCard(CowHost &host);

    // The seven status words, in order.
    static const QStringList &statusWords();
    // Where a picture of pictureSize goes in a panel of panelSize, kept in proportion.
    static QRect ScaleImage(const QSize &panelSize, const QSize &pictureSize);
    // A descriptive trait's bar, 0 to 9: the field's whole-number value, 0 when empty.
    static int ClassBar(const QVariant &score);
    // The picture dialog's filter: "All (...)" then one entry per kind of picture, of the kinds
    // whose format (lower-case name: "png", "tiff") is among those that can be read.
    static QString PictureFilter(const QList<QByteArray> &readableFormats);

    // A choice in the Herd Code drop-down; false when the cow's number is taken in that herd
    // (the drop-down must show her herd again).
    bool MoveToHerd(const QString &herdCode);
    void SetUserStatus(const QString &userStatus);
    void ClearUserStatus();
    // "&Delete Cow": true when she was deleted.
    bool DeleteCow();
    // Stores a chosen picture file, or clears it after asking; true when changed.
    void SetImagePath(const QString &path);
    bool ClearImage();
    // The award dialog's Save: an empty box keeps the stored award.
    static void SaveAward(const AwardForm &form);

    // The support-only corrections.
    void ClearCalving();
    void ClearDryOff();
    void ClearTermination();
    void ChangeCowID();
    void ChangeNationalID();
    void ChangeRFID();
    void ChangeStatus();

private:
    QString nationalId() const;
    QString cowId() const;
    void relocate(const QString &cowId);
    bool confirmCorrection(const QString &what);
    QString freeMadeUpId(const QString &herdCode, int cowId) const;

    CowHost &host_;
};

} // namespace qw
