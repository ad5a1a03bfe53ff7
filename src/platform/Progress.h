#pragma once

#include <QString>

namespace qw {

// A progress window as long jobs see it: a status line and a gauge. Jobs follow one protocol:
// set the status and position 0 and show; set the maximum; step after each row and breathe;
// hide at the end.
class Progress {
public:
    virtual ~Progress() = default;

    virtual void setCaption(const QString &caption) { (void)caption; }
    // The title picture: a file of the Settings folder beside the program, by name
    // ("Herd.bmp"); an empty name or a file that cannot be read shows none.
    virtual void setTitlePicture(const QString &fileName) { (void)fileName; }
    virtual void setStatus(const QString &text) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    virtual int position() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Lets the window repaint and the program stay responsive during a long job.
    virtual void breathe() {}

    void step()
    {
        setPosition(position() + 1);
        breathe();
    }
    void start(const QString &status, int maximum)
    {
        setStatus(status);
        setPosition(0);
        setMaximum(maximum);
        show();
    }
};

// Remembers what it was told and shows nothing: for tests and for jobs run without a window.
class SilentProgress : public Progress {
public:
    void setCaption(const QString &caption) override { caption_ = caption; }
    void setTitlePicture(const QString &fileName) override { titlePicture_ = fileName; }
    void setStatus(const QString &text) override { status_ = text; }
    void setMaximum(int maximum) override { maximum_ = maximum; }
    void setPosition(int position) override { position_ = position; }
    int position() const override { return position_; }
    void show() override { visible_ = true; }
    void hide() override { visible_ = false; }

    const QString &caption() const { return caption_; }
    const QString &titlePicture() const { return titlePicture_; }
    const QString &status() const { return status_; }
    int maximum() const { return maximum_; }
    bool visible() const { return visible_; }

private:
    QString caption_;
    QString titlePicture_;
    QString status_;
    int maximum_ = 0;
    int position_ = 0;
    bool visible_ = false;
};

} // namespace qw
