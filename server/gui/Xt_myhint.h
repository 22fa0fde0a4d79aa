#pragma once

#include <QWidget>

class QLabel;

// The wait window: shown, with its text, while the window's thread blocks on a long operation.
class TForm_XT_MyHint : public QWidget
{
    Q_OBJECT
public:
    explicit TForm_XT_MyHint(const QString &text, QWidget *parent = nullptr);

    // Shows the window and paints it at once, so that it is visible before the thread blocks.
    void showNow();

    QLabel *StaticText1;
};

// Runs long work with the wait window up and returns its result; the window is gone before the caller shows any
// result box.
template<typename Work> auto whileWaiting(const QString &text, Work work)
{
    TForm_XT_MyHint hint(text);
    hint.showNow();
    return work();
}
