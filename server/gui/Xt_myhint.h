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
